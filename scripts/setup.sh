#!/usr/bin/env bash
# Installs what building and running need on a fresh Debian 12 machine (only bash and apt-get assumed).
set -euo pipefail

# clang-16 and lld-16: the second compiler (cmake/toolchain-clang-x86_64.cmake); ccache: rebuilds of
# the three builds take seconds; doxygen: the API reference (the docs target, api_reference_test);
# chromium: the reference's pages rendered headless to pictures (reference_render_test);
# clang-format-16: the agreed format (.clang-format, format_test); clang-tools-16 (clang-cl-16),
# libwine-dev (Wine's SDK headers), libc++-16-dev and libc++abi-16-dev (a standard library for the
# MSVC target): the MSVC-model compile check (msvc_model_check).
packages=(cmake make g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 xvfb xauth fonts-wine imagemagick x11-utils
          googletest clang-16 lld-16 ccache doxygen chromium clang-format-16
          clang-tools-16 libwine-dev libc++-16-dev libc++abi-16-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
