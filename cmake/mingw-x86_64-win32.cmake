# Cross-compiles for 64-bit Windows with mingw-w64's win32-thread compilers, for the receivers
# that a 64-bit Java can load. The shipped x64 binaries are built with these.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KAVREL_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain.cmake)
