#!/bin/sh
# The benchmark's figures that need Wine, for one architecture's builds, run where that Wine runs
# (x86: in the test virtual machine on a machine that cannot execute 32-bit programs; x64: 64-bit
# Wine, anywhere): the frame's cost as that compiler builds it, the idle processor share of each
# receive loop built for it, and for x86 also real remotes replayed for timing fidelity and
# tandem2's latency from end byte to putEvent. Writes frame-cost.txt, idle.txt, fidelity.txt and
# latency.txt (and a .log beside each) into OUT; for x64, frame-cost.x64.txt and idle.x64.txt.
# Reports only: a figure that could not be measured is missing from its file, and the exit status
# is 0.
#   windows-figures.sh BUILD OUT [x86|x64]
set -u
build=$1
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
ports=$build/tools/bench/ports/bench-ports
if [ "${3:-x86}" = x64 ]; then
  export KAVREL_WINE_ARCH=win64
  suffix=.x64
  windows=$build/windows/tests-x64
  export KAVREL_DIST="$root/dist/x64"
  loops="edgeline=COM61 vanta=COM62 tandem2=COM63 vistar"
else
  export KAVREL_WINE_ARCH=win32
  suffix=
  windows=$build/windows/tests
  export KAVREL_DIST="$root/dist"
  loops="edgeline=COM61 vanta=COM62 tandem2=COM63 skyvane=COM64 ziro pcikeys beholder usbkeys vidchip vistar norvik"
fi
export KAVREL_BENCH_STANDINS="$windows/tests/wine"
prefix=$build/wineprefix$suffix
tools=$windows/tools/bench/windows
run_wine="$root/tests/wine/run-wine.sh $prefix"

# The wineserver of the prefix: the one started for it. Another prefix's server that ends while
# this looks is passed over without a message.
wineserver_of() {
  for pid in $(pgrep wineserver); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$1" && echo "$pid" && return
  done
}
# User and system time of a process so far, in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

if [ -z "$suffix" ]; then
  # The replays are the real-signal tests; CTest starts and stops the prefix around them.
  (cd "$build" && KAVREL_FIDELITY_REPORT="$out/fidelity.txt" ctest -L '^windows$' -R '^signals\.' \
    >"$out/fidelity.log" 2>&1) || echo "(some replays failed to decode; their figures are below all the same)"
fi

"$root/tests/wine/wine-prefix.sh" "$prefix" start
# Alone on the machine, before any loop runs.
$run_wine "$tools/frame-cost.exe" >"$out/frame-cost$suffix.txt" 2>"$out/frame-cost$suffix.log"
# Every loop in a process of its own, all measured over the same 10 s; the serial ones on quiet
# pseudo-terminals.
"$ports" "$prefix/dosdevices" --quiet com61 --quiet com62 --quiet com63 --quiet com64 -- \
  $run_wine "$tools/loop-idle.exe" 10 $loops >"$out/idle$suffix.txt" 2>"$out/idle$suffix.log" &
idle=$!
# Wine's server does part of every loop's waiting (serial time-outs, waits on objects) in its own
# process, outside the loops' counters: its share over the same 10 s, for all of them together.
server=$(wineserver_of "$prefix")
for _ in $(seq 1500); do
  grep -q "measured from now" "$out/idle$suffix.log" 2>/dev/null && break
  kill -0 $idle 2>/dev/null || break
  sleep 0.2
done
if [ -n "$server" ] && grep -q "measured from now" "$out/idle$suffix.log" 2>/dev/null; then
  before=$(cpu_ticks "$server")
  sleep 10
  after=$(cpu_ticks "$server")
fi
wait $idle
if [ -n "${after:-}" ] && [ -n "${before:-}" ]; then
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" 'BEGIN {
    printf "idle|wineserver|-|server work of all loops|%.2f|its /proc counters, 10 s\n", 100 * t / hz / 10 }' \
    >> "$out/idle$suffix.txt"
fi
if [ -z "$suffix" ]; then
  # Alone on the machine, so no loop above competes with the timing.
  "$ports" "$prefix/dosdevices" --relay com72 com71 -- \
    $run_wine "$tools/tandem2-latency.exe" COM71 COM72 200 >"$out/latency.txt" 2>"$out/latency.log"
fi
"$root/tests/wine/wine-prefix.sh" "$prefix" stop
exit 0
