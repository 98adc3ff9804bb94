# The fuzzers: the receivers' pure logic built with clang, libFuzzer's coverage, ASan and UBSan.
# Configured by the Linux build as an external project; CTest runs each target a few seconds.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
set(KAVREL_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(-Wall -Wextra -fsanitize=fuzzer-no-link ${KAVREL_FUZZ_SANITIZERS})
add_link_options(${KAVREL_FUZZ_SANITIZERS})

add_subdirectory(receiver)
include(${CMAKE_SOURCE_DIR}/cmake/plugins.cmake)
add_subdirectory(tests/fuzz)
