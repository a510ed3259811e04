#!/usr/bin/env bash
# Builds everything but the benchmarks (core, window, tests) with AddressSanitizer, LeakSanitizer
# and UndefinedBehaviorSanitizer in build-asan and runs every test there (the outside project's
# build, consumer_add_subdirectory, takes none of these settings and is built plain); any report
# fails the test it comes from. Built with clang 14: the fuzzer needs it anyway, and its UBSan
# checks more (-fsanitize=function) than g++'s. The tree uses CMake's default generator (Unix
# Makefiles), as a packager's build does, so that the install and package tests check that build
# too. The options are in CMakePresets.json (preset asan).
set -euo pipefail
cd "$(dirname "$0")/.."
# A tree configured when this preset used Ninja: CMake will not change a tree's generator.
if grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$' build-asan/CMakeCache.txt; then
  set -- --fresh "$@"
fi
scripts/build.sh asan "$@"
ctest --preset asan
