#!/bin/bash
# kavrel-monitor on tandem2 over a Wine COM port: a press played by the feeder is printed, and
# Ctrl+C (SIGINT, which Wine turns into the console's Ctrl+C event) stops the receiver through
# its close native, so that nativeRun returns and the monitor says so.
#   ctrl-c.sh DIST WINEPREFIX TANDEM2_FEEDER
set -eu
dist=$1
export WINEPREFIX=$2 WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
feeder=$3
here=$(cd "$(dirname "$0")" && pwd)

output=$("$feeder" --settle-ms 1000 "$WINEPREFIX" 47 "$here/one-press.mode2" -- \
  timeout -s INT 8 wine "$dist/kavrel-monitor.exe" --port COM47 --frequency 0 "$dist/tandem2.dll" 2>&1 | tr -d '\r') || true
echo "$output"
for expected in "train of 3: +11(938us) -11(938us) +21(1791us)" "Stopping..." "The receiver stopped (nativeRun returned 1)."; do
  grep -qF -- "$expected" <<< "$output" || { echo "missing: $expected"; exit 1; }
done
