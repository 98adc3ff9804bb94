# The posix-thread compilers for the 64-bit Windows test programs; as for 32-bit, nothing shipped
# is built with them.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-x86_64-win32.cmake)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
