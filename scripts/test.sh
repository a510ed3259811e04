#!/usr/bin/env bash
# Installs what is missing, builds, and runs the core tests in a plain build; then every test
# under the sanitizers (each window test under an Xvfb of its own), the core tests under
# ThreadSanitizer, and fuzzes StrToInt for 30 seconds. Each stage ends with a line that says how
# long it took, and the chain with one for the whole.
set -euo pipefail
cd "$(dirname "$0")/.."

chain_start=$SECONDS
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test.sh: stage $name took $((SECONDS - start)) s"
}

stage deps scripts/deps.sh
stage core-build scripts/build.sh core
stage core-test ctest --preset core
stage asan scripts/sanitize.sh
stage tsan scripts/tsan.sh
stage fuzz scripts/fuzz.sh 30
echo "test.sh: every stage passed in $((SECONDS - chain_start)) s"
