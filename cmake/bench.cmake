# The benchmarks: the receivers' pure logic optimised and without sanitizers, beside Google
# Benchmark. Configured by scripts/bench.sh only; it is no part of the build or the tests.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
add_compile_options(-Wall -Wextra)

add_subdirectory(receiver)
include(${CMAKE_SOURCE_DIR}/cmake/plugins.cmake)
add_subdirectory(tools/bench)
