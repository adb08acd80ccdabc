#!/bin/sh
# Replays a libFuzzer target's seed corpus and saved findings once each (-runs=0: no fuzzing),
# as the test of the target: `replay.sh <program> <target folder>`. The regressions folder
# starts empty and may be missing; libFuzzer refuses a folder that does not exist.
set -e
program="$1"
folder="$2"
set -- "$folder/corpus"
if [ -d "$folder/regressions" ]; then
  set -- "$@" "$folder/regressions"
fi
exec "$program" -runs=0 "$@"
