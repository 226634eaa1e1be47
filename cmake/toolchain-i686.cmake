# MinGW-w64, 32-bit. This target must build (layout checks included); it cannot run on these machines.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZT_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-w64.cmake)
