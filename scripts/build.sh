#!/usr/bin/env bash
# Configures and builds one of CMakePresets.json's presets (default: dev, into build/). Extra
# arguments go to the configure step. The build runs one job a core (Make would run one in all,
# Ninja two more than the cores) unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise.
#   scripts/build.sh [preset] [-DOPTION=value...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
shift $(($# > 0 ? 1 : 0))
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
start=$SECONDS
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset"
echo "build.sh: preset $preset configured and built in $((SECONDS - start)) s"
