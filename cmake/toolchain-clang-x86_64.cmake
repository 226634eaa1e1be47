# Clang for MinGW-w64, 64-bit: clang and lld against the MinGW-w64 headers and the libstdc++ of its
# GCC (posix thread model), which clang does not find by itself. A second compiler: the code must
# be standard C++20 that both take with warnings as errors. The tools are found by name on the PATH
# (Debian's versioned clang-16 first); the GCC's folder is asked of the GCC driver itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZT_TRIPLE x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES clang-16 clang REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++-16 clang++ REQUIRED)
find_program(ZT_LLD NAMES ld.lld-16 ld.lld REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZT_TRIPLE}-windres REQUIRED)
find_program(CMAKE_AR NAMES ${ZT_TRIPLE}-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES ${ZT_TRIPLE}-ranlib REQUIRED)
find_program(CMAKE_STRIP NAMES ${ZT_TRIPLE}-strip REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${ZT_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${ZT_TRIPLE})

# The GCC's own folder (libgcc, libstdc++ and, on Debian, its headers): the posix model's.
find_program(ZT_MINGW_GXX NAMES ${ZT_TRIPLE}-g++-posix ${ZT_TRIPLE}-g++ REQUIRED)
execute_process(COMMAND ${ZT_MINGW_GXX} -print-libgcc-file-name OUTPUT_VARIABLE zt_libgcc
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(ZT_GCC_DIR ${zt_libgcc} DIRECTORY)
if(NOT EXISTS ${ZT_GCC_DIR}/include/c++/${ZT_TRIPLE})
  message(FATAL_ERROR "no libstdc++ headers in ${ZT_GCC_DIR}/include/c++: this file knows Debian's layout of MinGW-w64's GCC")
endif()

# GCC configures libstdc++ for MinGW-w64 with type_info's operator== out of line
# (__GXX_TYPEINFO_EQUALITY_INLINE 0, predefined by GCC for the target; libstdc++.a's tinfo.o holds
# the one definition). Clang does not predefine it, so <typeinfo> falls back to the inline
# definition: at -O0 clang emits it into the objects that use it, beside libstdc++.a's, and lld
# rejects the duplicate. Told what GCC tells itself, clang calls the library's definition.
set(CMAKE_CXX_FLAGS_INIT "-D__GXX_TYPEINFO_EQUALITY_INLINE=0 -isystem ${ZT_GCC_DIR}/include/c++ -isystem ${ZT_GCC_DIR}/include/c++/${ZT_TRIPLE}")
set(zt_link "-fuse-ld=${ZT_LLD} -L${ZT_GCC_DIR} -lwinpthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${zt_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${zt_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${zt_link}")

set(CMAKE_FIND_ROOT_PATH /usr/${ZT_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
