# Linux side: the pure logic under AddressSanitizer and UBSan, the native tools, and the
# Windows build as an external project whose tests CTest runs under Wine.
include(ExternalProject)
set(KAVREL_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Where the deliverables go")
enable_testing()

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Debug)
endif()
add_compile_options(-Wall -Wextra -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

add_subdirectory(receiver)
include(${CMAKE_SOURCE_DIR}/cmake/plugins.cmake)
add_subdirectory(standins/tandem2_device)
add_subdirectory(standins/tandem2_feeder)
add_subdirectory(tools)
add_subdirectory(tests/unit)
add_subdirectory(tests/vm)

set(KAVREL_HOST_TOOL_TARGETS)
if(TARGET icon-art)
  list(APPEND KAVREL_HOST_TOOL_TARGETS icon-art)
endif()

# The Windows side twice, from this same tree: the product into dist/ with the win32-thread
# compilers, and the Wine test programs with the posix-thread ones.
ExternalProject_Add(windows-product
  DEPENDS ${KAVREL_HOST_TOOL_TARGETS}
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/windows/product
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686-win32.cmake
    -DKAVREL_PRODUCT=ON -DKAVREL_TESTS=OFF
    -DKAVREL_DIST_DIR=${KAVREL_DIST_DIR}
    -DKAVREL_HOST_TOOLS_DIR=${CMAKE_BINARY_DIR}/tools
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
ExternalProject_Add(windows-tests
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/windows/tests
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686-posix.cmake
    -DKAVREL_PRODUCT=OFF -DKAVREL_TESTS=ON
    -DKAVREL_DIST_DIR=${KAVREL_DIST_DIR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

set(KAVREL_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows/tests)
add_subdirectory(tests/wine)
add_subdirectory(tests/deliverables)

# The fuzzers need clang's libFuzzer: the pure logic once more, in a build of its own.
ExternalProject_Add(fuzzers
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_ARGS -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKAVREL_FUZZ=ON
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
set(KAVREL_FUZZ_BUILD ${CMAKE_BINARY_DIR}/fuzz)
add_subdirectory(tests/fuzz)
