#!/usr/bin/env bash
# Cross-builds the Windows program (notara.exe), the tools and the tests into build-windows/ with
# MinGW-w64 and a Qt built for Windows. The Windows libraries come as one package,
# notara-mingw-deps.tar.xz, looked for at ../shared/windows/ beside the project folder or wherever
# NOTARA_MINGW_DEPS points; it is unpacked into build-windows-deps/ (the package itself is never
# written to). Extra arguments go to the build, for example a target list.
#   scripts/build-windows.sh                 everything
#   scripts/build-windows.sh notara          the program only
# A compiler launcher such as ccache is used when CMAKE_CXX_COMPILER_LAUNCHER names one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup-windows-build.sh

package=${NOTARA_MINGW_DEPS:-$root/../shared/windows/notara-mingw-deps.tar.xz}
deps=$root/build-windows-deps
unpacked=$deps/notara-mingw-deps
if [ ! -f "$package" ]; then
    echo "The Windows libraries are missing: no file at $package" >&2
    echo "Put notara-mingw-deps.tar.xz there or point NOTARA_MINGW_DEPS at it." >&2
    exit 2
fi
# Unpacks again whenever the package is newer than what was unpacked from it.
stamp=$deps/.unpacked
if [ ! -f "$stamp" ] || [ "$package" -nt "$stamp" ]; then
    rm -rf "$deps"
    mkdir -p "$deps"
    tar -xJf "$package" -C "$deps"
    touch "$stamp"
fi
toolchain=$unpacked/mingw-w64-x86_64-posix.cmake
[ -f "$toolchain" ] || { echo "The package at $package has no toolchain file" >&2; exit 2; }

launcher=()
if [ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$CMAKE_CXX_COMPILER_LAUNCHER")
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DQT_HOST_PATH=/usr \
    -DCMAKE_PREFIX_PATH="$unpacked/qt6-mingw;$unpacked/sqlite3-mingw;$unpacked/googletest-mingw;$unpacked/nlohmann_json" \
    -DNOTARA_BUILD_BENCH=OFF -DNOTARA_WERROR="${NOTARA_WERROR:-OFF}" "${launcher[@]}"
targets=()
if [ $# -gt 0 ]; then
    targets=(--target "$@")
fi
cmake --build build-windows "${targets[@]}" -j "${NOTARA_JOBS:-2}"
