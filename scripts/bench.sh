#!/bin/sh
# Measures the receive paths and prints one table, each figure beside its floor measured in the
# same run. It reports; it is no test and never fails on a slow machine. Windows parts run under
# Wine (in the virtual machine where this machine cannot execute 32-bit programs).
#   - the frame's cost per event (event gate, cleaning and repeat decision of a 256-element
#     train) beside a plain copy of the same 1 KiB, and the allocations it makes per event;
#   - timing fidelity: real remotes' recordings (LIRC's irsimsend) replayed through edgeline,
#     vanta and tandem2, each delivered period against the one sent, beside one duration unit.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null
cmake -S "$root" -B "$root/build/bench" -DKAVREL_BENCH=ON >/dev/null
cmake --build "$root/build/bench" -j "$(nproc)" >/dev/null

frame="$root/build/bench/frame.csv"
"$root/build/bench/tools/bench/frame-bench" --benchmark_format=csv --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null > "$frame"

fidelity="$root/build/bench/fidelity.txt"
rm -f "$fidelity"
(cd "$root/build" && KAVREL_FIDELITY_REPORT="$fidelity" "$root/scripts/windows-tests.sh" -R '^signals\.' >/dev/null 2>&1) ||
  echo "(some replays failed to decode; their figures are below all the same)"

echo
awk -F, '
  /^"PlainCopy_median"/ { copy = $4 }
  /^"FrameEvent_median"/ { event = $4; allocations = $NF }
  END {
    printf "%-44s %-22s %-26s %s\n", "figure", "measured", "floor", "target"
    printf "%-44s %-22s %-26s %s (%.1f times)\n", "frame: one event, 256-element train", sprintf("%.1f ns", event),
           sprintf("copy of 1 KiB: %.1f ns", copy), "within 3 times the floor", event / copy
    printf "%-44s %-22s %-26s %s\n", "frame: allocations per event", allocations + 0, "0", "none"
  }' "$frame"
if [ -s "$fidelity" ]; then
  awk '{
    printf "%-44s %-22s %-26s %s\n", "fidelity: " $1 " " $2 " (" $8 " periods)", "max error " $10 " us",
           "one unit: 85.3 us", ($12 == 0 && $6 == 0 ? "met" : $12 " periods beyond, " $6 " bursts of another shape")
  }' "$fidelity"
else
  echo "fidelity: no replay ran"
fi
