#!/usr/bin/env bash
# Builds everything in build/ and runs every test.
# NOTARA_WERROR=ON turns warnings into errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOTARA_WERROR="${NOTARA_WERROR:-OFF}"
cmake --build build
ctest --test-dir build --output-on-failure
