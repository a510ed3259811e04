#!/usr/bin/env bash
# Configures and builds one of CMakePresets.json's presets (default: dev, into build/). Extra
# arguments go to the configure step.
#   scripts/build.sh [preset] [-DOPTION=value...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
shift $(($# > 0 ? 1 : 0))
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset"
