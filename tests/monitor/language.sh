#!/bin/sh
# kavrel-monitor's language: English by default here (the test environment's locale is not
# Russian), Russian when Windows speaks it or --lang ru says so. Redirected output is UTF-8; in a
# console the same text arrives character for character, though the console's code page (437)
# has no Cyrillic.
#   language.sh DIST WINEPREFIX CONSOLE_READER
set -eu
dist=$1
. "$(cd "$(dirname "$0")/../wine" && pwd)/wine-env.sh"
kavrel_wine_env "$2"
reader=$3
recording=$(cd "$(dirname "$0")" && pwd)/one-press.mode2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
cd "$dist"

# Runs the monitor with its output redirected to $work/redirected, without CRs.
redirected() {
  status=0
  timeout 60 "$KAVREL_WINE" kavrel-monitor.exe "$@" > "$work/raw" 2>&1 || status=$?
  tr -d '\r' < "$work/raw" > "$work/redirected"
}
expect() {
  grep -qF -- "$2" "$work/$1" || { echo "missing in $1: $2"; failed=1; }
}
absent() {
  ! grep -qF -- "$2" "$work/$1" || { echo "unexpected in $1: $2"; failed=1; }
}
utf8() {
  iconv -f UTF-8 -t UTF-8 "$work/raw" > /dev/null 2>&1 || { echo "not valid UTF-8: $*"; failed=1; }
}
# The console's text against the redirected text of the same run, trailing spaces and blank lines aside.
same_in_console() {
  timeout 90 "$KAVREL_WINE" "$reader" kavrel-monitor.exe "$@" > "$work/console" || true
  sed 's/ *$//' "$work/redirected" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$work/expected"
  if ! diff -u "$work/expected" "$work/console"; then echo "the console differs: $*"; failed=1; fi
}

redirected --lang ru --help
utf8 --lang ru --help
expect redirected "  --lang ru|en       язык сообщений монитора: русский или английский"
expect redirected "вывод, перенаправленный в файл или канал, — текст в UTF-8."
same_in_console --lang ru --help

redirected --help
expect redirected "  --lang ru|en       the language of the monitor's messages: Russian or English"
expect redirected "output redirected to a file or a pipe is UTF-8 text."

# Windows' UI language follows the locale Wine starts in; --lang overrides it either way.
LC_ALL=ru_RU.UTF-8 redirected --check
utf8 LC_ALL=ru_RU --check
expect redirected "kavrel-monitor: для --check укажите порт, который проверить, например --port COM1"
LC_ALL=ru_RU.UTF-8 redirected --lang en --check
expect redirected "kavrel-monitor: --check needs the port to check: --port COM1, say"
redirected --lang de edgeline.dll
expect redirected "kavrel-monitor: --lang needs ru (Russian) or en (English), not \"de\""

# A press played into edgeline: the decoder's verdict and the run's own lines, both ways.
redirected --lang ru --replay "$recording" edgeline.dll
utf8 --lang ru --replay
expect redirected "edgeline.dll: класс приёмника EdgeLine, порт COM1; промежуток между событиями 200 мс"
expect redirected "не распознано: битов 3, а у RC5 их 14 | серия из 3:"
expect redirected "Приёмник остановлен (nativeRun вернул 1)."
absent redirected "train of"
same_in_console --lang ru --replay "$recording" edgeline.dll

redirected --replay "$recording" edgeline.dll
expect redirected "new    not recognised: 3 bits, RC5 has 14 | train of 3:"

exit $failed
