# Cross-compiles for 32-bit Windows with mingw-w64's win32-thread compilers: the runtime they link
# in calls nothing that Windows XP lacks. The shipped binaries are built with these.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KAVREL_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain.cmake)
