#!/bin/sh
# Runs one fuzzer for SECONDS from the kept corpus; what it finds on the way goes to a scratch
# folder, and a crash leaves its input beside the build for `FUZZER INPUT` to replay.
# Usage: run-fuzzer.sh FUZZER SECONDS CORPUS
set -eu
fuzzer=$1
seconds=$2
corpus=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
exec_dir=$(dirname "$fuzzer")
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$exec_dir/$(basename "$fuzzer")-" "$scratch" "$corpus"
