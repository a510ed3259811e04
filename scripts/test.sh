#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (window tests under a private Xvfb);
# then runs every test again under the sanitizers and fuzzes StrToInt for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
scripts/with-xvfb.sh ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --timeout 300 -j2
scripts/sanitize.sh
scripts/fuzz.sh 30
