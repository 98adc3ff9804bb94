#!/bin/bash
# Sends keys of LIRC's remote definitions through edgeline under the monitor's replay and checks
# that the monitor names each press with the protocol, address and command that the definition's
# code gives, and a NEC key's repeat frame as such.
#   decoded-signals.sh DIST WINEPREFIX
set -eu
shopt -s extglob
dist=$1
. "$(cd "$(dirname "$0")/../wine" && pwd)/wine-env.sh"
kavrel_wine_env "$2"
here=$(cd "$(dirname "$0")" && pwd)
remotes=/usr/share/lirc/remotes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v irsimsend >/dev/null || { echo "irsimsend is missing: install the lirc package"; exit 1; }

# Definitions with codes of ours, on LIRC's generic ones that have none.
make_conf() {
  case $1 in
    sony12)
      sed -e 's/^\(\s*\)post_data_bits\s*5/&\n\1post_data      0x1/' \
          -e '/begin codes/a\          KEY_POWER 0x15\n          KEY_VOLUMEUP 0x12\n          KEY_CHANNELUP 0x10' \
          "$remotes/generic/SONY12.conf" ;;
    sony20)
      sed -e 's/^\(\s*\)post_data_bits\s*13/&\n\1post_data      0xB3A/' \
          -e '/begin codes/a\          KEY_PLAY 0x32\n          KEY_STOP 0x38' "$remotes/generic/SONY20.conf" ;;
    rc6-mode0)
      sed -e '/begin codes/a\          KEY_POWER 0xF3\n          KEY_MUTE 0xF2\n          KEY_1 0xFE' "$remotes/generic/RC-6.conf" ;;
    *) cat "$remotes/$1" ;;
  esac > "$work/conf"
}

# What the definition says of KEY, from the first remote in it that has the key: the count and
# value of pre_data, code and post_data bits, the spaces of a one and a zero, and its toggle bit
# (counted from 1 at the first bit sent; 0 for none).
definition() {
  awk -v key="$1" '
    /^[ \t]*begin remote/ { delete v; codes = 0 }
    /^[ \t]*begin codes/ { codes = 1; next }
    /^[ \t]*end codes/ { codes = 0 }
    !codes && NF >= 2 { v[$1] = $2; if ($1 == "one" || $1 == "zero") v[$1 "_space"] = $3 }
    codes && $1 == key && !found {
      found = 1
      printf "%d %s %d %s %d %s %s %s %d\n", v["pre_data_bits"], (v["pre_data"] ? v["pre_data"] : 0), v["bits"], $2,
        v["post_data_bits"], (v["post_data"] ? v["post_data"] : 0), v["one_space"], v["zero_space"],
        v["toggle_bit"] + v["repeat_bit"]
    }' "$work/conf"
}

reverse() {  # reverse VALUE BITS: the bits in the other order
  local value=$1 bits=$2 result=0 i
  for ((i = 0; i < bits; i++)); do result=$(((result << 1) | ((value >> i) & 1))); done
  echo $result
}

# The monitor's words for KEY, as a pattern: from the bits the definition sends, first to last,
# pre_data, code, post_data (LIRC sends each most significant bit first). The sender sets the
# toggle bit itself from press to press, so either value of it matches.
expected() {
  local protocol=$1 pre_bits pre bits code post_bits post one zero toggle
  read -r pre_bits pre bits code post_bits post one zero toggle < <(definition "$2")
  local n=$((pre_bits + bits + post_bits))
  local sent=$(((((pre << bits) | code) << post_bits) | post))
  ((toggle > 0)) || { words $protocol $n $sent $one $zero; return; }
  local bit=$((1 << (n - toggle))) cleared set
  cleared=$(words $protocol $n $((sent & ~bit)) $one $zero)
  set=$(words $protocol $n $((sent | bit)) $one $zero)
  if [[ $cleared == "$set" ]]; then echo "$cleared"; else paste -d '|' <(echo "$cleared") <(echo "$set") | sed 's/.*/@(&)/'; fi
}

# The monitor's words for the N bits SENT of PROTOCOL, whose definition gives the spaces ONE and ZERO.
words() {
  local protocol=$1 n=$2 sent=$3 one=$4 zero=$5
  case $protocol in
    nec)
      # 32 bits: address, address check, command, command check, each least significant bit first;
      # where the definition calls a short space a one, what it calls bits are the inverse.
      ((one < zero)) && sent=$((~sent & 0xFFFFFFFF))
      local b0 b1 b2 b3
      b0=$(reverse $(((sent >> 24) & 0xFF)) 8); b1=$(reverse $(((sent >> 16) & 0xFF)) 8)
      b2=$(reverse $(((sent >> 8) & 0xFF)) 8); b3=$(reverse $((sent & 0xFF)) 8)
      if (((b2 ^ b3) != 0xFF)); then
        printf 'NEC 32-bit address 0x%04x command 0x%04x\n' $((b0 | b1 << 8)) $((b2 | b3 << 8))
      elif (((b0 ^ b1) != 0xFF)); then
        printf 'NEC extended address 0x%04x command 0x%02x\n' $((b0 | b1 << 8)) $b2
      else
        printf 'NEC address 0x%02x command 0x%02x\n' $b0 $b2
      fi
      printf 'NEC repeat frame\n' ;;
    rc5)
      # 13 bits after the start bit, which is the definition's plead: field bit (a 0 adds 0x40 to
      # the command), toggle, 5 address bits, 6 command bits.
      local address=$(((sent >> 6) & 0x1F)) command=$((sent & 0x3F)) form=RC5
      (((sent >> 12) & 1)) || { command=$((command | 0x40)); form="RC5 extended"; }
      printf '%s address 0x%02x command 0x%02x toggle %d\n' "$form" $address $command $(((sent >> 11) & 1)) ;;
    rc6)
      # LIRC counts a space-then-pulse half-bit pair as a one, RC6 the other way round: the inverse
      # of the bits is start bit, 3 mode bits, toggle, then the data (mode 0: address and command
      # bytes; mode 6A: 16-bit customer code shown as address, 16-bit command).
      local logical=$((~sent & ((1 << n) - 1)))
      local mode=$(((logical >> (n - 4)) & 7)) trailer=$(((logical >> (n - 5)) & 1))
      local data=$((logical & ((1 << (n - 5)) - 1)))
      if ((mode == 0)); then
        printf 'RC6 mode 0 address 0x%02x command 0x%02x toggle %d\n' $((data >> 8)) $((data & 0xFF)) $trailer
      else
        printf 'RC6 mode 6A address 0x%04x command 0x%04x toggle %d\n' $((data >> 16)) $((data & 0xFFFF)) $trailer
      fi ;;
    sony)
      # 7 command bits then 5 address bits (12-bit), 8 (15-bit) or 5 and 8 extended bits (20-bit),
      # each field least significant bit first.
      local command
      command=$(reverse $((sent >> post_bits)) 7)
      case $post_bits in
        5) printf 'Sony 12-bit address 0x%02x command 0x%02x\n' $(reverse $post 5) $command ;;
        8) printf 'Sony 15-bit address 0x%02x command 0x%02x\n' $(reverse $post 8) $command ;;
        13) printf 'Sony 20-bit address 0x%02x command 0x%02x extended 0x%02x\n' $(reverse $((post >> 8)) 5) $command \
              $(reverse $((post & 0xFF)) 8) ;;
      esac ;;
  esac
}

failures=0
while IFS='|' read -r protocol conf keys; do
  protocol=$(echo $protocol); conf=$(echo $conf); keys=$(echo $keys)
  [[ -z $protocol || $protocol == \#* ]] && continue
  make_conf "$conf"
  : > "$work/expected"
  echo "space 100000" > "$work/sent.mode2"
  for key in $keys; do
    expected $protocol "$key" >> "$work/expected"
    # Twice, as a held key: the repeats must be named too.
    (cd "$work" && rm -f simsend.out && irsimsend -c 2 -k "$key" conf >/dev/null 2>&1 && cat simsend.out >> sent.mode2 &&
      echo "space 100000" >> sent.mode2)
  done
  "$KAVREL_WINE" "$dist/kavrel-monitor.exe" --frequency 0 --replay "$work/sent.mode2" "$dist/edgeline.dll" \
    > "$work/lines" 2> "$work/log" || true
  # The verdict of each delivered train; the frames of one held key, each named alike, count once.
  tr -d '\r' < "$work/lines" | awk '/ \| train of / { sub(/^ *[0-9.]+ s  (new|repeat) +/, ""); sub(/ \| train of .*/, "");
    n = split($0, frames, "; "); for (i = 1; i <= n; i++) { if (frames[i] != last) print frames[i]; last = frames[i] } }' \
    > "$work/verdicts"
  mismatch=$(paste "$work/expected" "$work/verdicts" | while IFS=$'\t' read -r want got; do
    [[ $got == $want ]] || echo "  wanted \"$want\", got \"$got\""; done)
  if [[ -z $mismatch && $(wc -l < "$work/expected") == $(wc -l < "$work/verdicts") ]]; then
    echo "ok    $protocol $conf: $(paste -sd ';' "$work/verdicts")"
  else
    echo "FAIL  $protocol $conf (keys $keys)"
    [[ -n $mismatch ]] && echo "$mismatch"
    diff "$work/expected" "$work/verdicts" || true
    cat "$work/log"
    failures=$((failures + 1))
  fi
done < "$here/decoded-remotes.txt"
exit $failures
