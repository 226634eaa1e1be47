# Clang for MinGW-w64, 64-bit: Debian's clang-16 and lld-16 against the MinGW-w64 headers and the
# libstdc++ of its GCC 12 (posix thread model), which clang does not find by itself. A second
# compiler: the code must be standard C++20 that both take with warnings as errors.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZT_TRIPLE x86_64-w64-mingw32)
set(ZT_GCC_DIR /usr/lib/gcc/${ZT_TRIPLE}/12-posix)

set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET ${ZT_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${ZT_TRIPLE})
set(CMAKE_RC_COMPILER ${ZT_TRIPLE}-windres)
set(CMAKE_AR /usr/bin/${ZT_TRIPLE}-ar)
set(CMAKE_RANLIB /usr/bin/${ZT_TRIPLE}-ranlib)
set(CMAKE_STRIP /usr/bin/${ZT_TRIPLE}-strip)

# GCC configures libstdc++ for MinGW-w64 with type_info's operator== out of line
# (__GXX_TYPEINFO_EQUALITY_INLINE 0, predefined by GCC for the target; libstdc++.a's tinfo.o holds
# the one definition). Clang does not predefine it, so <typeinfo> falls back to the inline
# definition: at -O0 clang emits it into the objects that use it, beside libstdc++.a's, and lld
# rejects the duplicate. Told what GCC tells itself, clang calls the library's definition.
set(CMAKE_CXX_FLAGS_INIT "-D__GXX_TYPEINFO_EQUALITY_INLINE=0 -isystem ${ZT_GCC_DIR}/include/c++ -isystem ${ZT_GCC_DIR}/include/c++/${ZT_TRIPLE}")
set(zt_link "-fuse-ld=lld-16 -L${ZT_GCC_DIR} -lwinpthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${zt_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${zt_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${zt_link}")

set(CMAKE_FIND_ROOT_PATH /usr/${ZT_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
