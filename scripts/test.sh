#!/bin/sh
# Runs every test: sets up the machine if needed, builds, then CTest runs the native unit tests
# (AddressSanitizer, UBSan) and the Windows tests under Wine. Where this machine cannot execute
# 32-bit programs (or KAVREL_VM=1), the Windows tests, labelled "windows", run in a virtual machine
# after the native ones. Extra arguments go to CTest.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
cd "$root/build"
if ! "$root/scripts/needs-vm.sh"; then
  exec ctest --output-on-failure -j "$(nproc)" "$@"
fi

echo "The Windows tests will run in a virtual machine (see \"Machines that cannot run 32-bit programs\" in the README)."
status=0
ctest --output-on-failure -j "$(nproc)" -LE windows "$@" || status=$?
"$root/tools/vm/run.sh" "$root/build/vm" --tmpfs "$root/build/wineprefix" -- \
  ctest --output-on-failure -j "$(nproc)" -L windows "$@" || status=$?
exit $status
