# Compares the periods a plug-in delivered with those of the recording played into it, burst by
# burst (bursts end at spaces of 15 ms or more, which are not compared), and prints one line:
#   bursts BURSTS shapes-differ N periods P max-error-us E beyond-one-unit B
# Usage: awk -f period-errors.awk RECORDING.mode2 DELIVERED.mode2
function flush(f) {
  if (current[f] != "") { bursts[f, ++count[f]] = current[f]; current[f] = "" }
}
FNR == 1 { file++ }
{ sub(/\r$/, "") }  # the monitor writes under Wine, with CR LF line ends
$1 == "pulse" || $1 == "space" {
  if ($1 == "space" && $2 >= 15000) { flush(file); next }
  if (current[file] == "" && $1 == "space") next  # a train starts with a pulse
  current[file] = current[file] " " $2
}
END {
  flush(1); flush(2)
  unit = 85.3
  n = count[1] < count[2] ? count[1] : count[2]
  differ = (count[1] > count[2] ? count[1] - count[2] : count[2] - count[1])
  for (b = 1; b <= n; b++) {
    k1 = split(bursts[1, b], sent, " ")
    k2 = split(bursts[2, b], got, " ")
    if (k1 != k2) { differ++; continue }
    for (i = 1; i <= k1; i++) {
      e = got[i] - sent[i]; if (e < 0) e = -e
      periods++
      if (e > maxError) maxError = e
      if (e > unit) beyond++
    }
  }
  printf "bursts %d shapes-differ %d periods %d max-error-us %.1f beyond-one-unit %d\n", n, differ, periods, maxError, beyond
}
