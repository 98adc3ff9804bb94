# The receiver plug-ins, a folder each, added to the including build: the Linux builds take their
# pure logic for the unit tests, fuzzers and benchmark, the product build the plug-ins themselves.
set(KAVREL_PLUGINS edgeline vanta tandem2 pcikeys beholder usbkeys vidchip norvik skyvane ziro cardpult vistar)
foreach(plugin ${KAVREL_PLUGINS})
  add_subdirectory(${CMAKE_SOURCE_DIR}/${plugin} ${CMAKE_BINARY_DIR}/${plugin})
endforeach()
