#!/bin/bash
# A short live demonstration on a simulated receiver: key presses of two real remotes (LIRC's
# definitions, signals made by irsimsend) played through edgeline3 and through tandem2, the pulse
# trains the Java application would receive, and the keys LIRC decodes from those trains.
#   demo.sh BUILD_DIR DIST_DIR   (KAVREL_WINE_ARCH=win64 with dist/x64: the 64-bit builds)
set -eu
build=$(cd "$1" && pwd)
dist=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/wine/wine-env.sh"
case "${KAVREL_WINE_ARCH:-win32}" in
  win64) prefix=$build/demo-prefix.x64 kind="64-bit builds, 64-bit Wine" ;;
  *) prefix=$build/demo-prefix kind="32-bit builds, 32-bit Wine" ;;
esac
kavrel_wine_env "$prefix"
feeder=$build/standins/tandem2_feeder/tandem2-feeder
remotes=/usr/share/lirc/remotes
work=$(mktemp -d)
cd "$work"  # irsimreceive leaves a dummy.out wherever it runs
"$root/tests/wine/wine-prefix.sh" "$prefix" start
trap '"$root/tests/wine/wine-prefix.sh" "$prefix" stop; rm -rf "$work"' EXIT

# Presses 300 ms apart, as a hand presses keys, so the plug-in's default pacing lets each through.
record() {
  local conf=$1 out=$2
  shift 2
  : > "$out"
  for key in "$@"; do
    (cd "$work" && rm -f simsend.out && irsimsend -k "$key" "$conf" >/dev/null 2>&1)
    echo "space 300000" >> "$out"
    cat "$work/simsend.out" >> "$out"
  done
  echo "space 300000" >> "$out"
}

show() {
  local title=$1 conf=$2
  shift 2
  echo
  echo "== $title"
  echo "   keys pressed:  $*"
  record "$conf" "$work/keys.mode2" "$@"
  local seconds
  seconds=$(awk '{t += $2} END {print int(t / 1000000) + 3}' "$work/keys.mode2")
  echo "   edgeline3 (receiver on DCD), what putEvent receives:"
  "$KAVREL_WINE" "$dist/kavrel-monitor.exe" --replay "$work/keys.mode2" "$dist/edgeline3.dll" 2>/dev/null | sed 's/^/   /'
  "$KAVREL_WINE" "$dist/kavrel-monitor.exe" --mode2 --replay "$work/keys.mode2" "$dist/edgeline3.dll" 2>/dev/null > "$work/edgeline3.out"
  echo "   LIRC decodes:  $(irsimreceive "$conf" "$work/edgeline3.out" 2>/dev/null | awk '$2 == "00" {print $3}' | xargs)"
  if [ -x "$feeder" ]; then
    echo "   tandem2 (period bytes at 115200 baud through Wine's serial port), what putEvent receives:"
    "$feeder" "$prefix" 45 "$work/keys.mode2" -- "$KAVREL_WINE" "$dist/kavrel-monitor.exe" --port COM45 --seconds "$seconds" \
      "$dist/tandem2.dll" 2>/dev/null | sed 's/^/   /'
    "$feeder" "$prefix" 45 "$work/keys.mode2" -- "$KAVREL_WINE" "$dist/kavrel-monitor.exe" --port COM45 --seconds "$seconds" \
      --mode2 "$dist/tandem2.dll" 2>/dev/null > "$work/tandem2.out"
    echo "   LIRC decodes:  $(irsimreceive "$conf" "$work/tandem2.out" 2>/dev/null | awk '$2 == "00" {print $3}' | xargs)"
  fi
}

echo "Demonstration: real remotes on simulated receivers, $dist ($kind; elements: +pulse -space, in 85.3 us units)"
show "Leadtek RM-0010 (NEC protocol)" "$remotes/leadtek/lircd.conf.RM-0010" TV/FM SCAN DISPLAY
show "Hauppauge (RC5 protocol)" "$remotes/hauppauge/lircd.conf.hauppauge" KEY_1 KEY_TV KEY_MUTE
