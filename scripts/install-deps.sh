#!/usr/bin/env bash
# Installs every package that building, testing and running the program need. Safe to run again:
# packages already present are left as they are.
set -euo pipefail

packages=(
    cmake ninja-build g++ ccache pkg-config
    qt6-base-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-odbc tdsodbc
    firebird3.0-server-core firebird3.0-utils firebird-dev
    firebird3.0-server
    libxlsxwriter-dev poppler-utils unzip libsqlite3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    cups-client
    fonts-liberation
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    # The Firebird server package would start a system service on port 3050; the tests start a
    # server of their own, so no service is started while installing (policy-rc.d answers "no").
    policy=/usr/sbin/policy-rc.d
    own_policy=0
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
        "${sudo_cmd[@]}" chmod 755 "$policy"
        own_policy=1
    fi
    status=0
    "${sudo_cmd[@]}" apt-get update -q && "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" || status=$?
    [ "$own_policy" -eq 0 ] || "${sudo_cmd[@]}" rm -f "$policy"
    exit "$status"
fi
