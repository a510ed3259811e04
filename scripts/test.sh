#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (each window test under an Xvfb of its
# own); then every test again under the sanitizers, the core tests under ThreadSanitizer, and
# fuzzes StrToInt for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh dev
ctest --preset dev
scripts/sanitize.sh
scripts/tsan.sh
scripts/fuzz.sh 30
