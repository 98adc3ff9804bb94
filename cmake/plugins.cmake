# The receiver plug-ins, a folder each under plugins/, and cardpult, which vistar is linked against,
# added to the including build: the Linux builds take their pure logic for the unit tests, fuzzers
# and benchmark, the product build the plug-ins themselves.
add_subdirectory(${CMAKE_SOURCE_DIR}/cardpult ${CMAKE_BINARY_DIR}/cardpult)
set(KAVREL_PLUGINS edgeline vanta tandem2 pcikeys beholder usbkeys vidchip norvik skyvane ziro vistar)
foreach(plugin ${KAVREL_PLUGINS})
  add_subdirectory(${CMAKE_SOURCE_DIR}/plugins/${plugin} ${CMAKE_BINARY_DIR}/${plugin})
endforeach()
