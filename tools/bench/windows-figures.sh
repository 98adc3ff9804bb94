#!/bin/sh
# The benchmark's figures that need Wine, run where Wine runs (in the test virtual machine on a
# machine that cannot execute 32-bit programs): real remotes replayed for timing fidelity, the
# idle processor share of each receive loop, and tandem2's latency from end byte to putEvent.
# Writes fidelity.txt, idle.txt and latency.txt (and a .log beside each) into OUT. Reports only:
# a figure that could not be measured is missing from its file, and the exit status is 0.
#   windows-figures.sh BUILD OUT
set -u
build=$1
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$build/wineprefix
tools=$build/windows/tests/tools/bench/windows
ports=$build/tools/bench/ports/bench-ports
run_wine="$root/tests/wine/run-wine.sh $prefix"

# The wineserver of the prefix: the one started for it.
wineserver_of() {
  for pid in $(pgrep wineserver); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$1" && echo "$pid" && return
  done
}
# User and system time of a process so far, in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# The replays are the real-signal tests; CTest starts and stops the prefix around them.
(cd "$build" && KAVREL_FIDELITY_REPORT="$out/fidelity.txt" ctest -R '^signals\.' >"$out/fidelity.log" 2>&1) ||
  echo "(some replays failed to decode; their figures are below all the same)"

"$root/tests/wine/wine-prefix.sh" "$prefix" start
export KAVREL_DIST="$root/dist" KAVREL_BENCH_STANDINS="$build/windows/tests/tests/wine"
# Every loop in a process of its own, all measured over the same 10 s; the serial ones on quiet
# pseudo-terminals.
"$ports" "$prefix/dosdevices" --quiet com61 --quiet com62 --quiet com63 --quiet com64 -- \
  $run_wine "$tools/loop-idle.exe" 10 edgeline=COM61 vanta=COM62 tandem2=COM63 skyvane=COM64 ziro pcikeys \
  beholder usbkeys vidchip vistar norvik >"$out/idle.txt" 2>"$out/idle.log" &
idle=$!
# Wine's server does part of every loop's waiting (serial time-outs, waits on objects) in its own
# process, outside the loops' counters: its share over the same 10 s, for all of them together.
server=$(wineserver_of "$prefix")
for _ in $(seq 1500); do
  grep -q "measured from now" "$out/idle.log" 2>/dev/null && break
  kill -0 $idle 2>/dev/null || break
  sleep 0.2
done
if [ -n "$server" ] && grep -q "measured from now" "$out/idle.log" 2>/dev/null; then
  before=$(cpu_ticks "$server")
  sleep 10
  after=$(cpu_ticks "$server")
fi
wait $idle
if [ -n "${after:-}" ] && [ -n "${before:-}" ]; then
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" 'BEGIN {
    printf "idle|wineserver|-|server work of all loops|%.2f|its /proc counters, 10 s\n", 100 * t / hz / 10 }' \
    >> "$out/idle.txt"
fi
# Alone on the machine, so no loop above competes with the timing.
"$ports" "$prefix/dosdevices" --relay com72 com71 -- \
  $run_wine "$tools/tandem2-latency.exe" COM71 COM72 200 >"$out/latency.txt" 2>"$out/latency.log"
"$root/tests/wine/wine-prefix.sh" "$prefix" stop
exit 0
