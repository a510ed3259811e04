#!/usr/bin/env bash
# Random use of the program's window for as long as asked (tests/gui/soak.cpp), under a private
# Xvfb with openbox and a session bus of its own. Installs what is missing and builds the soak
# (preset dev, into build/) first. The test command soaks for a minute; a fault prints the seed
# and the last actions, and the same seed makes the same actions again.
#   scripts/soak.sh [--minutes N | --seconds N] [--seed S] [--max-limit L] [--verbose]
set -euo pipefail
cd "$(dirname "$0")/.."
arguments=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) arguments+=(--seconds "$(($2 * 60))"); shift 2 ;;
    *) arguments+=("$1"); shift ;;
  esac
done
scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target soak
exec scripts/with-xvfb.sh dbus-run-session -- build/tests/gui/soak "${arguments[@]}"
