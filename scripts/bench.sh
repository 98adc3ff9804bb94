#!/bin/sh
# Measures the receive paths and prints one table, each figure beside its floor measured in the
# same run. It reports; it is no test and never fails on a slow machine. Windows parts run under
# Wine (the x86 builds' in the virtual machine where this machine cannot execute 32-bit programs;
# the x64 builds' under 64-bit Wine on this machine).
#   - the frame's cost per event (event gate, cleaning and repeat decision of a 256-element
#     train) beside a plain copy of the same 1 KiB, and the allocations it makes per event; the
#     same as the x86 and x64 builds' compilers make it, each beside its own copy;
#   - tandem2's latency from a burst's end byte written to putEvent, under Wine over a
#     pseudo-terminal, median and 99th percentile of 200 bursts, beside the same byte read
#     through 1 ms reads alone;
#   - each receive loop's processor share while idle on its stand-in for 10 s, from its own
#     process's counters, beside a process that runs no loop; for the x64 builds too;
#   - timing fidelity: real remotes' recordings (LIRC's irsimsend) replayed through edgeline,
#     vanta and tandem2, each delivered period against the one sent, beside one duration unit.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null
cmake -S "$root" -B "$root/build/bench" -DKAVREL_BENCH=ON >/dev/null
cmake --build "$root/build/bench" -j "$(nproc)" >/dev/null

out="$root/build/bench"
frame="$out/frame.csv"
"$root/build/bench/tools/bench/frame-bench" --benchmark_format=csv --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null > "$frame"

rm -f "$out/fidelity.txt" "$out/idle.txt" "$out/latency.txt" "$out/frame-cost.txt" "$out/idle.x64.txt" \
  "$out/frame-cost.x64.txt"
windows_figures="$root/tools/bench/windows-figures.sh $root/build $out"
route=$("$root/scripts/windows-route.sh")
if [ "$route" = vm ]; then
  echo "The Windows figures are measured in a virtual machine (see \"Machines that cannot run 32-bit programs\" in the README)."
  "$root/tools/vm/prepare.sh" "$root/build/vm" >/dev/null
  "$root/tools/vm/run.sh" "$root/build/vm" --tmpfs "$root/build/wineprefix" -- $windows_figures ||
    echo "(the virtual machine ended early; the figures it did not measure are missing below)"
else
  $windows_figures
fi
$windows_figures x64

row() { printf "%-50s %-22s %-26s %s\n" "$@"; }
echo
row figure measured floor target
awk -F, '
  /^"PlainCopy_median"/ { copy = $4 }
  /^"FrameEvent_median"/ { event = $4; allocations = $NF }
  END {
    printf "%-50s %-22s %-26s %s (%.1f times)\n", "frame: one event, 256-element train", sprintf("%.1f ns", event),
           sprintf("copy of 1 KiB: %.1f ns", copy), "within 3 times the floor", event / copy
    printf "%-50s %-22s %-26s %s\n", "frame: allocations per event", allocations + 0, "0", "none"
  }' "$frame"
# frame|x86 or x64|copy ns|event ns
frame_row() {  # FILE ARCH
  if grep -q "^frame|$2|" "$1" 2>/dev/null; then
    tr -d '\r' < "$1" | awk -F'|' '$1 == "frame" {
      printf "%-50s %-22s %-26s %s (%.1f times)\n", "frame (" $2 " build): one event, 256-element train",
             sprintf("%.1f ns", $4), sprintf("copy of 1 KiB: %.1f ns", $3), "within 3 times the floor", $4 / $3
    }'
  else
    echo "frame ($2 build): not measured (see ${1%.txt}.log)"
  fi
}
frame_row "$out/frame-cost.txt" x86
frame_row "$out/frame-cost.x64.txt" x64

# latency|floor or tandem2|count|median us|p99 us|lost
if grep -q '^latency|tandem2|' "$out/latency.txt" 2>/dev/null; then
  tr -d '\r' < "$out/latency.txt" | awk -F'|' '
    $2 == "floor" { fm = $4; fp = $5 }
    $2 == "tandem2" { n = $3; m = $4; p = $5; lost = $6 }
    END {
      if (n == 0) { printf "%-50s %s\n", "tandem2: end byte to putEvent", "not measured: no burst was delivered"; exit }
      note = lost > 0 ? sprintf(" (%d of %d bursts lost)", lost, n + lost) : ""
      printf "%-50s %-22s %-26s %s\n", "tandem2: end byte to putEvent, median" note, m " us",
             "1 ms read: " fm " us", (m <= 2000 ? "within 2 ms: met" : "within 2 ms: missed")
      printf "%-50s %-22s %-26s %s\n", "tandem2: end byte to putEvent, 99th pct", p " us", "1 ms read: " fp " us", "-"
    }'
else
  echo "tandem2: end byte to putEvent: not measured (see $out/latency.log)"
fi

# idle|loop|events or polling|how it waits|percent or -|counter or why not
idle_rows() {  # FILE LABEL: LABEL follows each row's name
  if grep -q '^idle|' "$1" 2>/dev/null; then
    tr -d '\r' < "$1" | awk -F'|' -v label="$2" '
      $1 != "idle" { next }  # what the plug-ins print on their standard output
      $2 == "none" { alone = $5 }
      $2 != "none" { n++; loop[n] = $2; waiting[n] = $3; how[n] = $4; share[n] = $5; note[n] = $6 }
      END {
        for (i = 1; i <= n; i++) {
          figure = "idle: " loop[i] " (" how[i] ")" label
          if (share[i] == "-") { printf "%-50s %s\n", figure, "not measured: " note[i]; continue }
          if (waiting[i] == "-") verdict = "- (reported only)"
          else {
            target = waiting[i] == "events" ? 0.2 : 1
            verdict = target " % (" (waiting[i] == "events" ? "waits on events" : "polls") "): " (share[i] <= target ? "met" : "missed")
          }
          printf "%-50s %-22s %-26s %s\n", figure, share[i] " % of a core", (waiting[i] == "-" ? "-" : "no loop: " alone " %"), verdict
        }
      }'
  else
    echo "idle$2: not measured (see ${1%.txt}.log)"
  fi
}
idle_rows "$out/idle.txt" ""
idle_rows "$out/idle.x64.txt" " (x64)"

if [ -s "$out/fidelity.txt" ]; then
  awk '{
    printf "%-50s %-22s %-26s %s\n", "fidelity: " $1 " " $2 " (" $8 " periods)", "max error " $10 " us",
           "one unit: 85.3 us", ($12 == 0 && $6 == 0 ? "met" : $12 " periods beyond, " $6 " bursts of another shape")
  }' "$out/fidelity.txt"
else
  echo "fidelity: no replay ran"
fi
