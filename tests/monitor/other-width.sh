#!/bin/sh
# kavrel-monitor given libraries of the other width, as a user mixes the two folders up: the
# plug-in named on the command line and the cardpult.dll beside the monitor are named for what
# they are; a file that is no DLL at all keeps the loader's error number. Every run ends with
# exit status 1.
#   other-width.sh DIST OTHER_DIST WINEPREFIX WORK_FOLDER   (OTHER_DIST: the other width's dist)
set -eu
dist=$1
other=$2
. "$(cd "$(dirname "$0")/../wine" && pwd)/wine-env.sh"
kavrel_wine_env "$3"
work=$4
rm -rf "$work"
mkdir -p "$work/beside"
cp "$dist/kavrel-monitor.exe" "$other/cardpult.dll" "$work/beside/"
printf 'pulse 900\nspace 450\n' > "$work/notes.dll"
failed=0

run() {
  status=0
  (cd "$work/beside" && timeout 60 "$KAVREL_WINE" ./kavrel-monitor.exe "$@") > "$work/output" 2>&1 || status=$?
  output=$(tr -d '\r' < "$work/output")
  printf '$ kavrel-monitor %s\n%s\n(exit status %s)\n\n' "$*" "$output" "$status"
}
expect() {
  printf '%s\n' "$output" | grep -qF -- "$1" || { echo "missing: $1"; failed=1; }
  [ "$status" = 1 ] || { echo "exit status $status, not 1"; failed=1; }
}

case "${KAVREL_WINE_ARCH:-win32}" in
  win64)
    plugin="kavrel-monitor: $other/edgeline.dll is a 32-bit DLL; this kavrel-monitor is 64-bit and can load only 64-bit plug-ins. Run the 32-bit kavrel-monitor.exe (in the folder above the x64 folder) for it, or the 64-bit edgeline.dll, where there is one, with this one."
    cardpult="\\beside\\cardpult.dll is a 32-bit cardpult.dll; this kavrel-monitor is 64-bit and can load only the 64-bit one. Put the 64-bit cardpult.dll beside kavrel-monitor.exe, or run the 32-bit kavrel-monitor.exe (in the folder above the x64 folder)." ;;
  *)
    plugin="kavrel-monitor: $other/edgeline.dll is a 64-bit DLL; this kavrel-monitor is 32-bit and can load only 32-bit plug-ins. Run the 64-bit kavrel-monitor.exe (in the x64 folder) for it, or the 32-bit edgeline.dll with this one."
    cardpult="\\beside\\cardpult.dll is a 64-bit cardpult.dll; this kavrel-monitor is 32-bit and can load only the 32-bit one. Put the 32-bit cardpult.dll beside kavrel-monitor.exe, or run the 64-bit kavrel-monitor.exe (in the x64 folder)." ;;
esac

run "$other/edgeline.dll"
expect "$plugin"

# Found by Windows' search, not named: the message gives the file's full path.
run --cards
expect "$cardpult"
run --card 0
expect "$cardpult"

run "$work/notes.dll"
expect "kavrel-monitor: cannot load $work/notes.dll (error 193)"

exit $failed
