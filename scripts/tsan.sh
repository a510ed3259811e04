#!/usr/bin/env bash
# Builds the core and its tests with ThreadSanitizer in build-tsan (clang 14) and runs them: the
# look-ahead that works out a run's next candidates and the pool that splits a long divisor sum
# across the cores are the program's only concurrency. A report fails the test it comes from. The
# options are in CMakePresets.json (preset tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh tsan "$@"
# A process that has started threads sleeps a second at exit under ThreadSanitizer (its
# atexit_sleep_ms, kept: a helper that touches what exit tears down is reported then), so most
# of these tests wait far more than they compute: four a core took them from 32 s to 10 s on two
# cores.
ctest --preset tsan -j "$(($(nproc) * 4))"
