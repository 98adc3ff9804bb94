#!/bin/sh
# The main job: sets up the machine if needed, builds every deliverable into dist/, lists them
# with their exports and imports checked, and runs a short live demonstration.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
echo
echo "Deliverables in $root/dist:"
"$root/build/tools/deliverables/check-deliverables" "$root/dist"
"$root/scripts/demo.sh" "$root/build" "$root/dist"
