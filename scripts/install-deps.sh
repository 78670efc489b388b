#!/usr/bin/env bash
# Installs every package that building, testing and running the program need. Safe to run again:
# packages already present are left as they are.
set -euo pipefail

packages=(
    cmake ninja-build g++ ccache pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc tdsodbc
    firebird3.0-server-core firebird3.0-utils firebird-dev
    libxlsxwriter-dev poppler-utils unzip libsqlite3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    cups-client
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
