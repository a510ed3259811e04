#!/usr/bin/env bash
# Builds the core and its tests with ThreadSanitizer in build-tsan (clang 14) and runs them: the
# look-ahead that works out a run's next candidates and the pool that splits a long divisor sum
# across the cores are the program's only concurrency. A report fails the test it comes from. The
# options are in CMakePresets.json (preset tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh tsan "$@"
ctest --preset tsan
