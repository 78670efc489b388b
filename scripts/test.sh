#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test on SQLite and on the embedded Firebird.
# Extra arguments go to cmake (as for build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$@"
export QT_QPA_PLATFORM=offscreen
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
