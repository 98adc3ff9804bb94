# The posix-thread compilers, for the Windows test programs, which need std::thread and std::mutex
# (GoogleTest among them). Their runtime imports functions of Windows Vista and later, so nothing
# shipped is built with them.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686-win32.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
