#!/bin/sh
# kavrel-monitor on a tuner-card plug-in in a Wine prefix that has no such card: the plug-in says
# so on standard output, its nativeRun returns on the monitor's receiver thread, and the monitor
# ends, having set the pacing the application would.
#   pcikeys.sh DIST WINEPREFIX
set -eu
dist=$1
. "$(cd "$(dirname "$0")/../wine" && pwd)/wine-env.sh"
kavrel_wine_env "$2"
output=$(timeout 60 "$KAVREL_WINE" "$dist/kavrel-monitor.exe" "$dist/pcikeys2.dll" 2>&1 | tr -d '\r') || true
printf '%s\n' "$output"
expect() {
  printf '%s\n' "$output" | grep -qF -- "$1" || { echo "missing: $1"; exit 1; }
}
expect "receiver class Genius; callback frequency 200 ms, repeat gap 250 ms."
expect "VIDCHIP chip not found"
expect "The receiver stopped (nativeRun returned 1)."
