# MinGW-w64, 64-bit. Tests run on this target under Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZT_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-w64.cmake)
