# The receiver plug-ins, a folder each under plugins/, and cardpult, which vistar is linked against,
# added to the including build: the Linux builds take their pure logic for the unit tests, fuzzers
# and benchmark, the product build the plug-ins themselves. A 64-bit Windows build has only the
# receivers whose dependencies exist in a 64-bit process: pcikeys speaks to a driver laid out for
# 32-bit callers, ziro is loaded by a 32-bit program, and the makers' libraries of the others are
# 32-bit.
add_subdirectory(${CMAKE_SOURCE_DIR}/cardpult ${CMAKE_BINARY_DIR}/cardpult)
if(WIN32 AND KAVREL_ARCH STREQUAL "x64")
  set(KAVREL_PLUGINS edgeline vanta tandem2 vistar)
else()
  set(KAVREL_PLUGINS edgeline vanta tandem2 pcikeys beholder usbkeys vidchip norvik skyvane ziro vistar)
endif()
foreach(plugin ${KAVREL_PLUGINS})
  add_subdirectory(${CMAKE_SOURCE_DIR}/plugins/${plugin} ${CMAKE_BINARY_DIR}/${plugin})
endforeach()
