#!/usr/bin/env bash
# Fails when a source file differs from what clang-format makes of it (skipped without clang-format).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v clang-format >/dev/null || { echo "check-format: clang-format not installed, skipped"; exit 0; }
cd "$root"
bad=0
while IFS= read -r f; do
    if ! clang-format "$f" | cmp -s - "$f"; then
        echo "check-format: $f is not formatted (run: ninja -C build format)"
        bad=1
    fi
done < <(git ls-files '*.cpp' '*.h')
exit $bad
