#!/usr/bin/env bash
# Fails when a source file differs from what clang-format makes of it (skipped without clang-format).
# One clang-format checks all the files (one started for each file took minutes); every file that
# differs is named once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v clang-format >/dev/null || { echo "check-format: clang-format not installed, skipped"; exit 0; }
cd "$root"
status=0
report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror --ferror-limit=1 2>&1) || status=$?
[ "$status" -ne 0 ] || exit 0
bad=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -z "$bad" ]; then
    printf '%s\n' "$report" >&2
    echo "check-format: clang-format failed" >&2
    exit 1
fi
printf '%s\n' "$bad" | sed 's/.*/check-format: & is not formatted (run: ninja -C build format)/'
exit 1
