#!/bin/sh
# with-mapped-drive.sh PREFIX COMMAND...: maps a spare drive letter of the Wine prefix to a new
# empty folder, runs COMMAND with KAVREL_MAPPED_DRIVE naming it (say "K:"), then unmaps it.
set -eu
prefix=$1
shift
folder=$(mktemp -d)
letter=
for candidate in k l m n o p q r s t u v w x y; do
  if [ ! -e "$prefix/dosdevices/$candidate:" ] && [ ! -L "$prefix/dosdevices/$candidate:" ]; then
    letter=$candidate
    break
  fi
done
if [ -z "$letter" ]; then
  echo "with-mapped-drive.sh: no spare drive letter in $prefix" >&2
  rmdir "$folder"
  exit 1
fi
link="$prefix/dosdevices/$letter:"
ln -s "$folder" "$link"
trap 'rm -f "$link"; rm -rf "$folder"' EXIT
KAVREL_MAPPED_DRIVE=$(echo "$letter" | tr a-z A-Z):
export KAVREL_MAPPED_DRIVE
"$@"
