#!/bin/sh
# check-deliverables names the file, and what is wrong with it, when a binary of one width sits
# among the other's deliverables or an x64 plug-in exports the 32-bit decorated natives, which a
# 64-bit JVM does not look up. Each case swaps one file of a copy of dist/.
#   mixed_widths_test.sh CHECK_DELIVERABLES DIST_DIR X64_DECORATED_VANTA_DLL
set -eu
check=$1 dist=$2 decorated=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
native=Java_com_tovasi_shared_hardware_signalReceiver_implementation_Vanta_nativeRun
failures=0

# source in dist/ (or a built file) | where it goes in the copy | a line the check must print
while IFS='|' read -r source target line; do
  [ -n "$source" ] || continue
  rm -rf "$work/dist"
  cp -R "$dist" "$work/dist"
  case $source in
    /*) cp "$source" "$work/dist/$target" ;;
    *) cp "$dist/$source" "$work/dist/$target" ;;
  esac
  status=0
  "$check" "$work/dist" > "$work/out" || status=$?
  problem=
  [ "$status" = 1 ] || problem="exit status $status, not 1"
  grep -q "^$target .*FAILED$" "$work/out" || problem="$problem; $target not failed"
  [ "$(grep -c "FAILED$" "$work/out")" = 1 ] || problem="$problem; other files failed too"
  grep -qxF "    $line" "$work/out" || problem="$problem; no line \"$line\""
  if [ -n "$problem" ]; then
    cat "$work/out"
    echo "FAIL: $source as $target:$problem"
    failures=$((failures + 1))
  else
    echo "ok: $source as $target: $line"
  fi
done <<CASES
vanta.dll|x64/vanta.dll|a 32-bit image (PE32, machine 0x14c) among the x64 deliverables
x64/cardpult.dll|cardpult.dll|a 64-bit image (PE32+, machine 0x8664) among the x86 deliverables
x64/kavrel-monitor.exe|kavrel-monitor.exe|a 64-bit image (PE32+, machine 0x8664) among the x86 deliverables
$decorated|x64/vanta.dll|unexpected export _${native}@12
$decorated|x64/vanta.dll|missing export $native
CASES
[ "$failures" = 0 ]
