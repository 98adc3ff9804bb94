#!/bin/sh
# kavrel-monitor --check as a user runs it: on a port that does not exist, on a Wine COM port
# (a pseudo-terminal, whose modem lines Wine cannot report), on a copy of edgeline.dll saved
# under another name (the line comes from the plug-in itself), and on a plug-in that reads no
# modem line. Each run ends with exit status 1, as no receiver was seen.
#   check.sh DIST WINEPREFIX PORT   (PORT: a COM number of the prefix behind a pseudo-terminal)
set -eu
dist=$1
. "$(cd "$(dirname "$0")/../wine" && pwd)/wine-env.sh"
kavrel_wine_env "$2"
port=COM$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

run() {
  status=0
  timeout 60 "$KAVREL_WINE" "$dist/kavrel-monitor.exe" "$@" > "$work/output" 2>&1 || status=$?
  output=$(tr -d '\r' < "$work/output")
  printf '$ kavrel-monitor %s\n%s\n(exit status %s)\n\n' "$*" "$output" "$status"
}
expect() {
  printf '%s\n' "$output" | tr '\n' ' ' | sed 's/  */ /g' | grep -qF -- "$1" || { echo "missing: $1"; failed=1; }
}
expect_status() {
  [ "$status" = "$1" ] || { echo "exit status $status, not $1"; failed=1; }
}

run --check --port COM79 edgeline2.dll
expect "Checking COM79 for the receiver edgeline2.dll reads, on DSR. Ctrl+C stops."
expect "There is no port COM79 on this computer. The Device Manager lists the ports under Ports (COM & LPT)"
expect_status 1

run --check --port "$port" "$dist/edgeline3.dll"
expect "Checking $port for the receiver $dist/edgeline3.dll reads, on DCD. Ctrl+C stops."
expect "$port does not report the state of its modem lines (error "
expect "so no receiver on CTS, DSR or DCD can work on it."
expect_status 1

cp "$dist/edgeline.dll" "$work/receiver-copy.dll"
run --check --port "$port" "$work/receiver-copy.dll"
expect "reads, on CTS. Ctrl+C stops."
expect_status 1

run --check --port "$port" "$dist/vanta.dll"
expect "Checking $port for a Vanta receiver for $dist/vanta.dll (signal on DSR, DTR looped back to CTS and RTS to DCD)."
expect_status 1

run --check --port "$port"
expect "Checking $port for a receiver on CTS, DSR or DCD. Ctrl+C stops."
expect_status 1

run --check --port "$port" "$dist/tandem2.dll"
expect "tandem2.dll is a Tandem2 plug-in: --check is for the receivers on modem lines"
expect_status 1

run --check "$dist/edgeline.dll"
expect "--check needs the port to check: --port COM1, say"
expect_status 1

exit $failed
