#!/bin/sh
# kavrel-monitor on cardpult.dll as a user puts it there: alone it says plainly that cardpult.dll
# is missing; beside a stand-in cardpult.dll (scripted through the environment) it lists the
# capture devices with the family each probe found, polls one for keys, and runs vistar.dll.
#   cardpult.sh DIST WINEPREFIX STANDIN_CARDPULT_DLL WORK_FOLDER
set -eu
dist=$1
. "$(cd "$(dirname "$0")/../wine" && pwd)/wine-env.sh"
kavrel_wine_env "$2"
alone=$4/alone
beside=$4/beside
rm -rf "$alone" "$beside"
mkdir -p "$alone" "$beside"
cp "$dist/kavrel-monitor.exe" "$alone/"
cp "$dist/kavrel-monitor.exe" "$dist/vistar.dll" "$3" "$beside/"
log=$4/output
status=0
run() {
  folder=$1
  shift
  status=0
  (cd "$folder" && timeout "$seconds" "$KAVREL_WINE" ./kavrel-monitor.exe "$@" >"$log" 2>&1) || status=$?
  output=$(tr -d '\r' <"$log")
  printf '%s\n' "$output"
}
expect() {
  printf '%s\n' "$output" | grep -qF -- "$1" || { echo "missing: $1"; exit 1; }
}
seconds=60

run "$alone" --cards
expect "kavrel-monitor: cannot load cardpult.dll (error 126): put it beside kavrel-monitor.exe or in a folder on PATH"

# The webcam comes after a recognised card: probed in the monitor's own process it would inherit
# family 3, since cardpult never resets the number.
export KAVREL_CARDPULT_DEVICES="Vistar PCI Capture|0|3;USB Webcam|0|0;Broken Tuner|0x80004005|0"
run "$beside" --cards
expect "   0  Vistar PCI Capture: card family 3"
expect "   1  USB Webcam: not recognised: no card family reads its remote"
expect "   2  Broken Tuner: cannot be opened (SelectDevice returned 0x80004005)"

export KAVREL_CARDPULT_KEYS="5,255,255,7,!1" KAVREL_CARDPULT_DEVICES="Falcon Video|0|6"
run "$beside" --frequency 0 --card 0
expect "   0  Falcon Video: card family 6"
expect "code 5 (0x00000005)"
expect "repeat code 7 (0x00000007)"
expect "kavrel-monitor: GetCode returned 1; stopped"

run "$beside" --card 1
expect "kavrel-monitor: cardpult.dll lists no device 1; see --cards"

# vistar never returns: after its keys it polls on until the monitor is ended.
export KAVREL_CARDPULT_KEYS="9,255,255,4" KAVREL_CARDPULT_DEVICES="TV Capture|0|0;vistar tv|0|3"
seconds=20
run "$beside" --frequency 0 vistar.dll
expect "vistar.dll: receiver class Vistar; callback frequency 0 ms, repeat gap 300 ms."
expect "code 9 (0x00000009)"
expect "repeat code 4 (0x00000004)"
[ "$status" = 124 ] || { echo "vistar ended on its own (status $status)"; exit 1; }
