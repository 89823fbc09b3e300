#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Notara needs, and the extra
# packages named as arguments. Does nothing when they are all present already.
set -euo pipefail

packages=(
    build-essential
    cmake
    ninja-build
    pkg-config
    qt6-base-dev
    libgl-dev
    libsqlite3-dev
    nlohmann-json3-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    openssl
    zlib1g-dev
    # The zone rules the local-time tests compare against in several zones.
    tzdata
    clang
    libclang-rt-14-dev
    # The icon font and the handwriting font compiled into the window, and a font with Hangul for
    # the Korean interface.
    fonts-material-design-icons-iconfont
    fonts-nanum-extra
    fonts-noto-cjk
    # The cross compiler of the Windows program (scripts/build-windows.sh).
    g++-mingw-w64-x86-64-posix
    # The sync tests run two real Syncthing instances on loopback between two Notaras.
    syncthing
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "Packages are missing and this is not root and has no sudo: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}"
