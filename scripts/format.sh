#!/usr/bin/env bash
# Formats every source, test, benchmark and tool file as .clang-format says (Debian 12's
# clang-format 14, the version the test command checks with).
#   bash scripts/format.sh           rewrites the files that are not formatted
#   bash scripts/format.sh --check   changes nothing; lists them and fails when there are any
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -d '' files < <(find source tests benchmarks tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "${1:-}" = "--check" ]; then
    if ! clang-format --dry-run --Werror "${files[@]}" > /dev/null 2>&1; then
        echo "These files are not formatted as .clang-format says:"
        for f in "${files[@]}"; do
            clang-format --dry-run --Werror "$f" > /dev/null 2>&1 || echo "  $f"
        done
        echo "Run: bash scripts/format.sh   (clang-format -i on each of them)"
        exit 1
    fi
    echo "Every source file is formatted"
else
    clang-format -i "${files[@]}"
fi
