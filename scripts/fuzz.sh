#!/usr/bin/env bash
# Builds the StrToInt fuzzer with clang in build-fuzz and runs it for a while (default 30 s).
# It works on a copy of the seed corpus, so fuzz/corpus stays as committed. Exits non-zero when
# an input crashes or disagrees with the reference reading; that input is kept in
# build-fuzz/artifacts/ and replays with: build-fuzz/fuzz/convert_fuzz <file>
#   scripts/fuzz.sh [seconds] [more libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift $(($# > 0 ? 1 : 0))
build_dir=build-fuzz # preset fuzz

scripts/build.sh fuzz

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus"
mkdir -p "$build_dir/artifacts"
"$build_dir/fuzz/convert_fuzz" -max_total_time="$seconds" -dict=fuzz/convert.dict \
  -artifact_prefix="$build_dir/artifacts/" -print_final_stats=1 "$@" "$corpus"
