#!/bin/sh
# Runs every test: sets up the machine if needed, builds, then CTest runs the native unit tests
# (AddressSanitizer, UBSan) and the Windows tests under Wine. Extra arguments go to CTest.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)" "$@"
