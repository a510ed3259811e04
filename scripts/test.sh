#!/usr/bin/env bash
# Installs what is missing, builds, and runs the core tests in a plain build; then every test
# under the sanitizers (each window test under an Xvfb of its own), the core tests under
# ThreadSanitizer, and fuzzes StrToInt for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh core
ctest --preset core
scripts/sanitize.sh
scripts/tsan.sh
scripts/fuzz.sh 30
