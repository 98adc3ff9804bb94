#!/bin/sh
# Runs the tests labelled "windows" of the CTest tree in the current folder: here, or in the test
# virtual machine where this machine cannot execute 32-bit programs (or KAVREL_VM=1). Extra
# arguments go to CTest.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
route=$("$root/scripts/windows-route.sh")
if [ "$route" = here ]; then
  exec ctest --output-on-failure -j "$(nproc)" -L windows "$@"
fi
echo "The Windows tests run in a virtual machine (see \"Machines that cannot run 32-bit programs\" in the README)."
"$root/tools/vm/prepare.sh" "$root/build/vm"
# The Wine prefix lives in the machine's memory: created there in two thirds of the time.
exec "$root/tools/vm/run.sh" "$root/build/vm" --tmpfs "$root/build/wineprefix" -- \
  ctest --output-on-failure -j "$(nproc)" -L windows "$@"
