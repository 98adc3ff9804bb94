#!/bin/sh
# kavrel-monitor on the plug-ins of IgorPlug-type receivers, with stand-in vendor libraries on
# PATH that report nothing: norvik's library ends the run at once, usbkeys' receiver never answers
# and its recovery gives up after about 15 seconds; the monitor finds each one's form of putEvent
# and ends when nativeRun returns.
#   vendor.sh DIST WINEPREFIX STANDIN_FOLDER
set -eu
dist=$1
. "$(cd "$(dirname "$0")/../wine" && pwd)/wine-env.sh"
kavrel_wine_env "$2"
export WINEPATH="Z:$(printf '%s' "$3" | tr / '\\\\')"
run() {
  output=$(timeout 60 "$KAVREL_WINE" "$dist/kavrel-monitor.exe" "$dist/$1" 2>&1 | tr -d '\r') || true
  printf '%s\n' "$output"
}
expect() {
  printf '%s\n' "$output" | grep -qF -- "$1" || { echo "missing: $1"; exit 1; }
}
run norvik.dll
expect "receiver class IgorPlug; callback frequency 200 ms, repeat gap 300 ms."
expect "The receiver stopped (nativeRun returned 0)."
run usbkeys.dll
expect "receiver class IgorPlug; callback frequency 200 ms, repeat gap 300 ms."
expect "The receiver stopped (nativeRun returned 0)."
