# Compiler-specific settings, each behind the compiler it is for.
#
# zeltatray_project_options: the project's own warnings and optimisation, for its own targets only
# (never exported, never set for the directory), so a project that adds this one as a subproject
# keeps its own settings.
#
# GNU and Clang (MinGW-w64): -Wall -Wextra; -O2 rather than -O3 in Release, since GCC 12's -O3
# inlining reports false stringop/restrict overflows inside libstdc++. MSVC and clang-cl: /W4,
# /permissive- and /utf-8 (the sources are UTF-8; the demo's Cyrillic literals depend on it).
# Asserts stay on in every configuration: a broken precondition of our own must be loud.
if(NOT TARGET zeltatray_project_options)
  add_library(zeltatray_project_options INTERFACE)
  # Every program of the project is C++20, also one that links nothing of the library (the
  # end-to-end driver).
  target_compile_features(zeltatray_project_options INTERFACE cxx_std_20)
  # MSVC is true for cl and for clang-cl: the compilers that take cl's options.
  if(MSVC)
    set(zt_msvc_like 1)
  else()
    set(zt_msvc_like 0)
  endif()
  set(zt_gnu_like $<NOT:${zt_msvc_like}>)
  target_compile_options(zeltatray_project_options INTERFACE
    $<${zt_gnu_like}:-Wall -Wextra $<$<CONFIG:Release>:-O2> -UNDEBUG>
    $<${zt_msvc_like}:/W4 /permissive- /utf-8 /UNDEBUG>
    $<$<BOOL:${ZT_WERROR}>:$<IF:${zt_msvc_like},/WX,-Werror>>)
endif()

# The static runtime, for the project's own programs: GNU-style drivers (GCC, and Clang for MinGW-w64)
# take link options; MSVC chooses its runtime per target (MSVC_RUNTIME_LIBRARY).
if(MSVC)
  set(ZT_STATIC_RUNTIME_LINK_OPTIONS "")
else()
  set(ZT_STATIC_RUNTIME_LINK_OPTIONS -static -static-libgcc -static-libstdc++)
endif()
if(ZELTATRAY_STATIC_RUNTIME AND PROJECT_IS_TOP_LEVEL AND NOT DEFINED CMAKE_MSVC_RUNTIME_LIBRARY)
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()
