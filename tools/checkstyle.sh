#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from the format that
# .clang-format describes, and names the files that do.
#
#   tools/checkstyle.sh [source root]
set -uo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}"

mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
bad=()
for f in "${files[@]}"; do
    [[ -f $f ]] || continue
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
    printf 'not formatted: %s\n' "${bad[@]}"
    printf "%d file(s) differ from .clang-format; run: git ls-files '*.cpp' '*.h' | xargs clang-format -i\n" "${#bad[@]}"
    exit 1
fi
echo "style: ${#files[@]} files as .clang-format says"
