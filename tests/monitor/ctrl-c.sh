#!/bin/bash
# kavrel-monitor on tandem2 over a Wine COM port: a press played by the feeder is printed, and
# Ctrl+C (SIGINT, which Wine turns into the console's Ctrl+C event) stops the receiver through
# its close native, so that nativeRun returns and the monitor says so.
#   ctrl-c.sh DIST WINEPREFIX TANDEM2_FEEDER
set -eu
dist=$1
. "$(cd "$(dirname "$0")/../wine" && pwd)/wine-env.sh"
kavrel_wine_env "$2"
feeder=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
train="train of 3: +11(938us) -11(938us) +21(1791us)"

# The shell becomes wine through exec, so the pid it leaves is the wine process's.
"$feeder" "$WINEPREFIX" 47 "$here/one-press.mode2" -- sh -c 'echo $$ > "$0" && exec "$@"' "$work/wine.pid" \
  "$KAVREL_WINE" "$dist/kavrel-monitor.exe" --port COM47 --frequency 0 "$dist/tandem2.dll" > "$work/output" 2>&1 &
feeder_pid=$!

give_up() {
  echo "$1"
  if [ -s "$work/wine.pid" ]; then kill -KILL "$(cat "$work/wine.pid")" 2>/dev/null || true; fi
  wait $feeder_pid || true
  tr -d '\r' < "$work/output"
  exit 1
}

# Ctrl+C once the press has been printed, so that it comes while the receiver runs however long
# Wine takes to start.
deadline=$((SECONDS + 60))
until grep -qF -- "$train" "$work/output"; do
  kill -0 $feeder_pid 2>/dev/null || give_up "the monitor ended without printing the press"
  ((SECONDS < deadline)) || give_up "no press printed within 60 s"
  sleep 0.1
done
kill -INT "$(cat "$work/wine.pid")" || give_up "the monitor was gone before Ctrl+C"

deadline=$((SECONDS + 30))
while kill -0 $feeder_pid 2>/dev/null; do
  ((SECONDS < deadline)) || give_up "the monitor did not stop within 30 s of Ctrl+C"
  sleep 0.1
done
wait $feeder_pid || true

output=$(tr -d '\r' < "$work/output")
echo "$output"
for expected in "$train" "Stopping..." "The receiver stopped (nativeRun returned 1)."; do
  grep -qF -- "$expected" <<< "$output" || { echo "missing: $expected"; exit 1; }
done
