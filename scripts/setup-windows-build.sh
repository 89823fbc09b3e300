#!/usr/bin/env bash
# Installs the Debian packages that building, testing and packaging the Windows program needs, on top
# of those of the Linux build. Does nothing when they are all present already.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/setup-debian.sh \
    qt6-base-dev-tools \
    wine64 \
    nsis \
    fonts-liberation \
    xvfb \
    openbox \
    x11-utils \
    xdotool \
    imagemagick \
    sqlite3 \
    python3 \
    openssl \
    osslsigncode \
    icoutils
