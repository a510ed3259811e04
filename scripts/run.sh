#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, benchmarks or fuzzer: build preset
# `program`) and starts it from build/ui/perfect.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset program
exec build/ui/perfect
