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

# x86 for 32-bit Java, x64 for the receivers that 64-bit Java can have.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(KAVREL_ARCH x64)
else()
  set(KAVREL_ARCH x86)
endif()

# cardpult's members under the names the platform's C++ compiler gives them on each architecture.
if(KAVREL_ARCH STREQUAL "x64")
  set(KAVREL_CARDPULT_DEF ${CMAKE_SOURCE_DIR}/cardpult/cardpult_x64.def)
  set(KAVREL_CARDPULT_IMPORT_DEF ${CMAKE_SOURCE_DIR}/cardpult/cardpult_import_x64.def)
else()
  set(KAVREL_CARDPULT_DEF ${CMAKE_SOURCE_DIR}/cardpult/cardpult.def)
  set(KAVREL_CARDPULT_IMPORT_DEF ${CMAKE_SOURCE_DIR}/cardpult/cardpult_import.def)
endif()

if(KAVREL_PRODUCT)
  # The oldest Windows of each architecture runs the product (XP SP3, XP x64): the headers then
  # hide most calls that came after it.
  if(KAVREL_ARCH STREQUAL "x64")
    add_compile_definitions(_WIN32_WINNT=0x0502)
  else()
    add_compile_definitions(_WIN32_WINNT=0x0501)
  endif()
endif()

# A 64-bit JVM looks the natives up without stdcall decoration: the x64 .def is the 32-bit one
# with "_Name@N = Name@N" made "Name"; other lines stay as they are.
function(kavrel_def_for_arch out def)
  if(KAVREL_ARCH STREQUAL "x86")
    set(${out} ${def} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(stem ${def} NAME_WE)
  set(x64_def ${CMAKE_CURRENT_BINARY_DIR}/${stem}_x64.def)
  file(READ ${def} text)
  string(REGEX REPLACE "_(Java_[A-Za-z0-9_]+)@[0-9]+ = Java_[A-Za-z0-9_]+@[0-9]+" "\\1" text "${text}")
  # Written only when it changes, so that the plug-ins are not linked again for nothing.
  set(old "")
  if(EXISTS ${x64_def})
    file(READ ${x64_def} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${x64_def} "${text}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  set(${out} ${x64_def} PARENT_SCOPE)
endfunction()

# A receiver plug-in: one DLL in dist/ whose exports are exactly those of its .def file.
function(kavrel_plugin name)
  cmake_parse_arguments(P "" "DEF" "SOURCES;DEFINITIONS;LIBRARIES" ${ARGN})
  kavrel_def_for_arch(P_DEF ${P_DEF})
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
  add_custom_command(OUTPUT ${lib} COMMAND ${KAVREL_MINGW_TRIPLE}-dlltool -d ${def} -l ${lib} DEPENDS ${def})
  add_custom_target(${name}_import_lib DEPENDS ${lib})
  add_library(${name}_import INTERFACE)
  add_dependencies(${name}_import ${name}_import_lib)
  target_link_libraries(${name}_import INTERFACE ${lib})
endfunction()

add_subdirectory(receiver)
add_subdirectory(standins)

if(KAVREL_PRODUCT)
  include(${CMAKE_SOURCE_DIR}/cmake/plugins.cmake)
  if(KAVREL_ARCH STREQUAL "x86" AND EXISTS ${CMAKE_SOURCE_DIR}/launcher/CMakeLists.txt)
    add_subdirectory(launcher)
  endif()
  add_subdirectory(tools/deliverables)
  add_subdirectory(tools/monitor)
endif()

if(KAVREL_TESTS)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_subdirectory(tests/wine)
  add_subdirectory(tests/deliverables)
  add_subdirectory(tools/bench/windows)
endif()
