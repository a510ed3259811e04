#!/usr/bin/env bash
# scripts/run.sh builds the program alone, then starts it. It runs here in a copy of the scripts
# and presets, where cmake, dpkg-query and the program are stand-ins that write down how they were
# called, so nothing is built or installed; the build preset it used must name the program alone.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
real_cmake=$(command -v cmake)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/src/scripts" "$work/src/build/ui"
cp "$source_dir"/scripts/{run,build,deps}.sh "$work/src/scripts/"
cp "$source_dir/CMakePresets.json" "$work/src/"
export LOG=$work/log
printf '#!/bin/sh\necho "cmake $*" >>"$LOG"\n' >"$work/bin/cmake"
printf '#!/bin/sh\necho "install ok installed"\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho started >>"$LOG"\n' >"$work/src/build/ui/perfect"
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query" "$work/src/build/ui/perfect"

PATH="$work/bin:$PATH" "$work/src/scripts/run.sh"

fail() {
  echo "run.sh should build the program alone, then start it: $*; it ran:" >&2
  cat "$LOG" >&2
  exit 1
}
[ "$(grep -c '^cmake --build ' "$LOG" || true)" = 1 ] || fail "not one build"
[ "$(tail -n 1 "$LOG")" = started ] || fail "the program was not started last"
preset=$(sed -n 's/^cmake --build --preset \([^ ]*\)$/\1/p' "$LOG")
[ -n "$preset" ] || fail "no build preset"
cat >"$work/targets.cmake" <<CMAKE
file(READ "$source_dir/CMakePresets.json" presets)
string(JSON count LENGTH "\${presets}" buildPresets)
math(EXPR last "\${count} - 1")
foreach(i RANGE \${last})
  string(JSON name GET "\${presets}" buildPresets \${i} name)
  if(name STREQUAL "$preset")
    string(JSON targets ERROR_VARIABLE none GET "\${presets}" buildPresets \${i} targets)
    if(none STREQUAL "NOTFOUND") # else it has no targets: it builds everything
      message("\${targets}")
    endif()
  endif()
endforeach()
CMAKE
targets=$("$real_cmake" -P "$work/targets.cmake" 2>&1 | tr -d ' \n')
[ "$targets" = '["perfect"]' ] || fail "build preset $preset builds ${targets:-everything}"
