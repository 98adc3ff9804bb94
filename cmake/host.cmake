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

# The Windows side, from this same tree, for each architecture: the product with the win32-thread
# compilers (x86 into dist/, x64 into dist/x64/), and the Wine test programs with the posix-thread
# ones. Each architecture's tests are registered below, in a prefix of that Windows.
set(KAVREL_X64_DIST_DIR ${KAVREL_DIST_DIR}/x64)
foreach(arch x86 x64)
  if(arch STREQUAL "x86")
    set(toolchain i686)
    set(dist ${KAVREL_DIST_DIR})
    set(suffix "")
  else()
    set(toolchain x86_64)
    set(dist ${KAVREL_X64_DIST_DIR})
    set(suffix -x64)
  endif()
  ExternalProject_Add(windows-product${suffix}
    DEPENDS ${KAVREL_HOST_TOOL_TARGETS}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/windows/product${suffix}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-${toolchain}-win32.cmake
      -DKAVREL_PRODUCT=ON -DKAVREL_TESTS=OFF
      -DKAVREL_DIST_DIR=${dist}
      -DKAVREL_HOST_TOOLS_DIR=${CMAKE_BINARY_DIR}/tools
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  ExternalProject_Add(windows-tests${suffix}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/windows/tests${suffix}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-${toolchain}-posix.cmake
      -DKAVREL_PRODUCT=OFF -DKAVREL_TESTS=ON
      -DKAVREL_DIST_DIR=${dist}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
endforeach()

# The Windows tests of one architecture, around one shared Wine prefix of that Windows. 32-bit
# ones are labelled "windows" (a machine that cannot run 32-bit programs runs them in a virtual
# machine); 64-bit ones "wine64", as 64-bit Wine runs them here. Names of x64 tests end in ".x64".
# KAVREL_OTHER_DIST_DIR is the other architecture's dist/, for the tests that mix the two.
function(kavrel_windows_tests arch)
  set(KAVREL_ARCH ${arch})
  set(KAVREL_ALL_DIST_DIR ${KAVREL_DIST_DIR})  # both sets, as check-deliverables reads them
  if(arch STREQUAL "x86")
    set(KAVREL_WINE_ARCH win32)
    set(KAVREL_TEST_SUFFIX "")
    set(KAVREL_WINE_LABEL windows)
    set(KAVREL_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows/tests)
    set(KAVREL_OTHER_DIST_DIR ${KAVREL_X64_DIST_DIR})
    set(binary ${CMAKE_BINARY_DIR}/tests)
  else()
    set(KAVREL_WINE_ARCH win64)
    set(KAVREL_TEST_SUFFIX .x64)
    set(KAVREL_WINE_LABEL wine64)
    set(KAVREL_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows/tests-x64)
    set(KAVREL_OTHER_DIST_DIR ${KAVREL_DIST_DIR})
    set(KAVREL_DIST_DIR ${KAVREL_X64_DIST_DIR})
    set(binary ${CMAKE_BINARY_DIR}/tests-x64)
  endif()
  set(KAVREL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix${KAVREL_TEST_SUFFIX})
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/wine ${binary}/wine)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/deliverables ${binary}/deliverables)
endfunction()
kavrel_windows_tests(x86)
kavrel_windows_tests(x64)

# The fuzzers need clang's libFuzzer: the pure logic once more, in a build of its own.
ExternalProject_Add(fuzzers
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_ARGS -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKAVREL_FUZZ=ON
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
set(KAVREL_FUZZ_BUILD ${CMAKE_BINARY_DIR}/fuzz)
add_subdirectory(tests/fuzz)
