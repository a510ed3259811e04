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
# Most window tests wait on their X server and the program far more than they compute (the
# soak's minute takes 13 s of processor time): one more at a time than there are cores keeps the
# cores busy, and ctest starts the longest first (tests/CMakeLists.txt), so that the others
# finish beside the soak. On two cores this took the tests from 142 s (two at a time, in the order
# they are declared) to 62 s; four at a time was no faster, and the soak then failed once.
ctest --preset asan -j "$(($(nproc) + 1))"
