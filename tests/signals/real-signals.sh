#!/bin/bash
# Sends keys of real remotes through one receiver plug-in and checks that LIRC decodes the pulse
# trains the plug-in delivers back into the same keys, in order.
#   real-signals.sh PLUGIN DIST WINEPREFIX [TANDEM2_FEEDER]
# PLUGIN is edgeline, vanta (played as line edges on a simulated port) or tandem2 (played as
# period bytes into a pseudo-terminal by TANDEM2_FEEDER). Signals come from irsimsend, keys back
# from irsimreceive; the monitor turns each delivered train back into microseconds. With
# KAVREL_FIDELITY_REPORT naming a file, each remote's period errors are added to it as well.
set -eu
plugin=$1
dist=$2
. "$(cd "$(dirname "$0")/../wine" && pwd)/wine-env.sh"
kavrel_wine_env "$3"
feeder=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
remotes=/usr/share/lirc/remotes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # irsimreceive leaves a dummy.out wherever it runs

for tool in irsimsend irsimreceive; do
  command -v $tool >/dev/null || { echo "$tool is missing: install the lirc package"; exit 1; }
done

# The package ships the Sony protocol's timing but no Sony remote with codes: three codes of ours
# on LIRC's own SIRC definition.
sony12() {
  sed -e 's/^\(\s*\)post_data_bits\s*5/&\n\1post_data      0x1/' \
      -e '/begin codes/a\          KEY_POWER                0x15\n          KEY_VOLUMEUP             0x12\n          KEY_CHANNELUP            0x10' \
      "$remotes/generic/SONY12.conf" > "$work/sony12.conf"
  echo "$work/sony12.conf"
}

# Writes what the plug-in delivered for the recording $1, as mode2 text, to stdout.
play() {
  case $plugin in
    edgeline|vanta)
      "$KAVREL_WINE" "$dist/kavrel-monitor.exe" --frequency 0 --mode2 --replay "$1" "$dist/$plugin.dll" ;;
    tandem2)
      "$feeder" "$WINEPREFIX" 45 "$1" -- "$KAVREL_WINE" "$dist/kavrel-monitor.exe" --port COM45 --frequency 0 --mode2 \
        --seconds "$2" "$dist/tandem2.dll" ;;
  esac
}

failures=0
while IFS='|' read -r name conf keys why; do
  name=$(echo $name); conf=$(echo $conf); keys=$(echo $keys)
  [[ -z $name || $name == \#* ]] && continue
  [[ $conf == sony12 ]] && conf=$(sony12) || conf=$remotes/$conf
  if [[ $plugin == tandem2 ]]; then
    # Played in real time over a serial line, where a busy machine (an emulated one above all) can
    # hold a burst back until the next arrives: keys 300 ms apart, as a hand presses them, so the
    # gaps irsimreceive reads stay a key's gaps. The others replay on a virtual clock, back to back.
    echo "space 100000" > "$work/$name.mode2"
    for key in $keys; do
      (cd "$work" && rm -f simsend.out && irsimsend -k "$key" "$conf" >/dev/null 2>&1 &&
        cat simsend.out >> "$name.mode2" && echo "space 300000" >> "$name.mode2")
    done
  else
    (cd "$work" && rm -f simsend.out && printf '%s\n' $keys > keys &&
      irsimsend -s 100000 -l keys "$conf" >/dev/null 2>&1 && mv simsend.out "$name.mode2")
  fi
  # Long enough for the feeder to play the whole recording in real time, with room to settle.
  seconds=$(awk '{t += $2} END {print int(t / 1000000) + 4}' "$work/$name.mode2")
  play "$work/$name.mode2" "$seconds" > "$work/$name.delivered" 2> "$work/$name.log" || true
  # First frames only: a key's repeat frames are not separate presses.
  decoded=$(irsimreceive "$conf" "$work/$name.delivered" 2>/dev/null | awk '$2 == "00" {print $3}' | xargs)
  if [[ -n ${KAVREL_FIDELITY_REPORT:-} ]]; then
    echo "$plugin $name $(awk -f "$here/period-errors.awk" "$work/$name.mode2" "$work/$name.delivered")" \
      >> "$KAVREL_FIDELITY_REPORT"
  fi
  if [[ $decoded == "$keys" ]]; then
    echo "ok    $plugin $name ($(echo $why)): $decoded"
  else
    echo "FAIL  $plugin $name ($(echo $why)): sent \"$keys\", decoded \"$decoded\""
    cat "$work/$name.log"
    failures=$((failures + 1))
  fi
done < "$here/remotes.txt"
exit $failures
