#!/usr/bin/env bash
# Checks the sources against the project's habits with one tool: clang-format (the style in
# .clang-format), clang-tidy (the checks in .clang-tidy, with the build's compile commands), or
# the shell script checker on every bash script, with the files each sources.
# Usage: tests/lint.sh clang-format|clang-tidy|shellcheck SOURCE_DIR BUILD_DIR
set -euo pipefail
tool=$1
source=$(realpath "$2")
build=$(realpath "$3")
declare -A packages=([clang-format]=clang-format [clang-tidy]=clang-tidy [shellcheck]=shellcheck)
command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (apt-get install ${packages[$tool]})"; exit 0; }

# The project's own files matching the pattern: in a checkout those git tracks, never what a
# build or anything else has left in the folder; elsewhere all but build folders.
sources() {
    if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
        git -C "$source" ls-files --cached |
            while IFS= read -r file; do [ -f "$source/$file" ] && echo "$source/$file"; done |
            grep -E "$1" || true
    else
        find "$source" \( -name 'build*' -o -name .git \) -prune -o -type f -print | sort | grep -E "$1" || true
    fi
}

case $tool in
clang-format)
    written_for=$(sed -n 's/.*Written for clang-format \([0-9]*\).*/\1/p' "$source/.clang-format")
    major=$(clang-format --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')
    if [ "$major" != "$written_for" ]; then
        echo "skipped: clang-format $major is here, and .clang-format is written for clang-format $written_for"
        exit 0
    fi
    sources '\.(cpp|h|c)$' | xargs clang-format --dry-run --Werror
    ;;
clang-tidy)
    # What this build compiles, less what it generates, and the headers under the source
    # folder, whichever program or test they belong to.
    headers="^${source//./\\.}/"
    sed -n 's/^ *"file": "\(.*\)",*$/\1/p' "$build/compile_commands.json" | grep "^$source/" |
        grep -v "^$build/" | sort -u |
        xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet --header-filter="$headers" 2>&1 |
        { grep -v '^[0-9]* warnings\? generated\.$' || true; }
    ;;
shellcheck)
    sources . | while read -r file; do
        if head -n 1 "$file" | grep -q '^#!/usr/bin/env bash'; then echo "$file"; fi
    done | (cd "$source" && xargs shellcheck --external-sources)
    ;;
esac
echo "$tool: no findings"
