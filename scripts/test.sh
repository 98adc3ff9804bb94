#!/bin/sh
# Runs every test: sets up the machine if needed, builds, then CTest runs the native unit tests
# (AddressSanitizer, UBSan) and the Windows tests under Wine. Where this machine cannot execute
# 32-bit programs (or KAVREL_VM=1), the Windows tests run in a virtual machine after the native
# ones. Extra arguments go to CTest.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
cd "$root/build"
route=$("$root/scripts/windows-route.sh")
if [ "$route" = here ]; then
  exec ctest --output-on-failure -j "$(nproc)" "$@"
fi
status=0
ctest --output-on-failure -j "$(nproc)" -LE windows "$@" || status=$?
"$root/scripts/windows-tests.sh" "$@" || status=$?
exit $status
