#!/usr/bin/env bash
# Builds Notara in build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
if [ -x build/notara ]; then
    exec build/notara
fi
echo "Everything that exists so far was built; the window (build/notara) is not part of the code yet."
