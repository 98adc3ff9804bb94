#!/bin/sh
# The probe agrees with the fact it stands for: an i386 program (Wine's 32-bit loader) runs here
# exactly when the probe says 32-bit code can run. (That the probe says yes where 32-bit code does
# run is also checked inside the virtual machine, by the runner's test.)
#   probe_test.sh PROBE_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
loader=/usr/lib/wine/wine
[ -x "$loader" ] || { echo "FAIL: $loader (package wine32) is missing"; exit 1; }
"$here/../../tools/vm/can-run-32bit.sh" "$1"
probe=$?
"$loader" --version >/dev/null 2>&1
loader_status=$?
echo "probe: $probe (0 = can run 32-bit programs); $loader --version: status $loader_status"
case $probe:$loader_status in
  0:0 | 1:126) echo "ok: the probe and the i386 program agree" ;;
  *) echo "FAIL: the probe and the i386 program disagree"; exit 1 ;;
esac
