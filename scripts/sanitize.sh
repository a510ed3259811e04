#!/usr/bin/env bash
# Builds everything (core, window, tests) with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs every test but the outside project's build
# (consumer_add_subdirectory), which takes none of these settings and runs with the dev tests;
# any report fails the test it comes from. Built with clang 14: the fuzzer needs it anyway, and its UBSan checks more
# (-fsanitize=function) than g++'s. The options are in CMakePresets.json (preset asan).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh asan "$@"
ctest --preset asan
