# The receiver plug-ins, a folder each: the Linux build takes their pure logic for the unit tests,
# the product build the plug-ins themselves.
set(KAVREL_PLUGINS edgeline vanta tandem2 pcikeys beholder usbkeys vidchip norvik skyvane ziro cardpult vistar)
