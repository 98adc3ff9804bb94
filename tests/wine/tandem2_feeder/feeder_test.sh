#!/bin/sh
# bursts.mode2 played by tandem2-feeder into kavrel-monitor running tandem2.dll: one train per
# burst, in order, in exactly the units of bursts.trains, delivered about as far apart as recorded.
#   feeder_test.sh FEEDER RUN_WINE WINEPREFIX DIST
set -eu
feeder=$1 run_wine=$2 prefix=$3 dist=$4
here=$(dirname "$0")
out=$(mktemp)
trap 'rm -f "$out" "$out.trains" "$out.expected"' EXIT

"$feeder" "$prefix" 46 "$here/bursts.mode2" -- \
  "$run_wine" "$prefix" "$dist/kavrel-monitor.exe" --port COM46 --frequency 0 --seconds 3 "$dist/tandem2.dll" >"$out"
cat "$out"

# "     0.927 s  new    train of 5: +10(853us) -5(427us) ..." -> "+10 -5 ..."
tr -d '\r' <"$out" | sed -n 's/^.* train of [0-9]*: //p' | sed 's/([0-9]*us)//g' >"$out.trains"
grep -v '^#' "$here/bursts.trains" >"$out.expected"
diff -u "$out.expected" "$out.trains"

# The bursts were recorded 300 ms apart; delivered with no pause between them they would come
# within a few ms of each other.
awk '/ train of / { if (seen && $1 - last < 0.25) { print "trains only " $1 - last " s apart"; bad = 1 }
                    last = $1; seen = 1 }
     END { exit bad }' "$out"
