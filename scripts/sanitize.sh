#!/usr/bin/env bash
# Builds everything (core, window, tests) with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs every test under a private Xvfb. Any report
# fails the test it comes from. Leaks inside the system's own libraries (Qt, fontconfig, X11)
# are listed, one by one, in scripts/lsan.supp; leaks in our code are never suppressed.
#
# Built with clang 14: the fuzzer needs it anyway, so one compiler-rt serves both, and its UBSan
# checks more (-fsanitize=function) than g++'s.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-asan

# -O1 keeps the sanitized tests quick while leaving stack traces readable; asserts stay on.
# The options are spelled out so that a cache left by an earlier configure cannot leave tests out.
BUILD_DIR=$build_dir BUILD_TYPE=Debug scripts/build.sh -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS=-O1 -DPERFECT_SANITIZE=ON -DPERFECT_BUILD_GUI=ON -DPERFECT_BUILD_TESTS=ON \
  -DPERFECT_BUILD_BENCH=OFF "$@"

# Beyond the defaults: use of stack memory after return, and static initialisation order.
# (Not strict_string_checks: it takes strndup's source for a C string, and libxkbcommon-x11
# rightly hands strndup unterminated atom names while Qt connects to the display.)
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:\
check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=1
scripts/with-xvfb.sh ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j2
