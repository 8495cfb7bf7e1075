#!/usr/bin/env bash
# Fails when a C++ file of the repository is not formatted as .clang-format says. One version of
# clang-format for everyone, since versions format differently: clang-format-14 (Debian 12).
# Usage: scripts/check_format.sh [--fix]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
format="${CLANG_FORMAT:-clang-format-14}"
command -v "$format" >/dev/null || { echo "$format not found (apt-get install clang-format-14)" >&2; exit 2; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.inl')
if [ "${1:-}" = "--fix" ]; then
  "$format" -i "${files[@]}"
else
  "$format" --dry-run --Werror "${files[@]}"
fi
