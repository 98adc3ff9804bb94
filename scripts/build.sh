#!/bin/sh
# The main job: sets up the machine if needed, builds every deliverable into dist/ (x86) and
# dist/x64/ (x64), lists both sets with their exports and imports checked, and runs a short live
# demonstration of the 32-bit builds (in a virtual machine where this one cannot execute 32-bit
# programs) and of the 64-bit ones.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
echo
echo "Deliverables in $root/dist (x86) and $root/dist/x64 (x64):"
"$root/build/tools/deliverables/check-deliverables" "$root/dist"
route=$("$root/scripts/windows-route.sh")
if [ "$route" = vm ]; then
  echo
  echo "The demonstration runs in a virtual machine (see \"Machines that cannot run 32-bit programs\" in the README)."
  "$root/tools/vm/prepare.sh" "$root/build/vm"
  "$root/tools/vm/run.sh" "$root/build/vm" -- "$root/scripts/demo.sh" "$root/build" "$root/dist"
else
  "$root/scripts/demo.sh" "$root/build" "$root/dist"
fi
# 64-bit Wine runs the x64 builds on this machine, whatever its kernel does with 32-bit code.
echo
KAVREL_WINE_ARCH=win64 "$root/scripts/demo.sh" "$root/build" "$root/dist/x64"
