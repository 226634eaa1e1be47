# What both MinGW-w64 GCC toolchain files share; each sets CMAKE_SYSTEM_PROCESSOR and ZT_TRIPLE first.
# The posix thread model: GoogleTest needs std::mutex. The tools are found by name on the PATH:
# Debian names the posix-model compilers <triple>-gcc-posix (its plain <triple>-gcc may be the
# win32 model), other distributions, whose only model is posix, <triple>-gcc.
set(CMAKE_SYSTEM_NAME Windows)
find_program(CMAKE_C_COMPILER NAMES ${ZT_TRIPLE}-gcc-posix ${ZT_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZT_TRIPLE}-g++-posix ${ZT_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZT_TRIPLE}-windres REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${ZT_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
