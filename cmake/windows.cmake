# The Windows side, configured twice by the Linux build: the shipped binaries (KAVREL_PRODUCT),
# built with the win32-thread compilers, and the test programs that run them under Wine
# (KAVREL_TESTS), built with the posix-thread compilers. Each build compiles the receiver frame
# and the stand-ins it needs with its own compiler.
option(KAVREL_PRODUCT "Build the shipped binaries into KAVREL_DIST_DIR" ON)
option(KAVREL_TESTS "Build the test programs that run under Wine (needs the posix-thread compilers)" OFF)
set(KAVREL_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Where the deliverables go")
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

add_compile_options(-Wall -Wextra)
# No runtime DLL may travel beside a deliverable: the C and C++ runtimes are linked in.
add_link_options(-static -static-libgcc -static-libstdc++)
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")

include_directories(BEFORE SYSTEM ${KAVREL_JNI_INCLUDE} ${CMAKE_SOURCE_DIR}/include/win32)

if(KAVREL_PRODUCT)
  # Windows XP SP3 runs the product: the headers then hide most calls that came after it.
  add_compile_definitions(_WIN32_WINNT=0x0501)
endif()

# A receiver plug-in: one DLL in dist/ whose exports are exactly those of its .def file.
function(kavrel_plugin name)
  cmake_parse_arguments(P "" "DEF" "SOURCES;DEFINITIONS;LIBRARIES" ${ARGN})
  add_library(${name} SHARED ${P_SOURCES})
  target_compile_definitions(${name} PRIVATE ${P_DEFINITIONS})
  target_link_libraries(${name} PRIVATE ${P_LIBRARIES})
  target_link_options(${name} PRIVATE -s -Wl,--enable-stdcall-fixup ${P_DEF})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${KAVREL_DIST_DIR}
    LINK_DEPENDS ${P_DEF})
endfunction()

# An import library for a vendor DLL that we link against but do not build, from its .def file.
function(kavrel_import_library name def)
  set(lib ${CMAKE_CURRENT_BINARY_DIR}/lib${name}_import.a)
  add_custom_command(OUTPUT ${lib} COMMAND i686-w64-mingw32-dlltool -d ${def} -l ${lib} DEPENDS ${def})
  add_custom_target(${name}_import_lib DEPENDS ${lib})
  add_library(${name}_import INTERFACE)
  add_dependencies(${name}_import ${name}_import_lib)
  target_link_libraries(${name}_import INTERFACE ${lib})
endfunction()

add_subdirectory(receiver)
add_subdirectory(standins)

if(KAVREL_PRODUCT)
  include(${CMAKE_SOURCE_DIR}/cmake/plugins.cmake)
  if(EXISTS ${CMAKE_SOURCE_DIR}/launcher/CMakeLists.txt)
    add_subdirectory(launcher)
  endif()
  add_subdirectory(tools/monitor)
endif()

if(KAVREL_TESTS)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_subdirectory(tests/wine)
  add_subdirectory(tests/deliverables)
  add_subdirectory(tools/bench/windows)
endif()
