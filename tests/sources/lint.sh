#!/usr/bin/env bash
# Checks the sources against the project's habits with one tool: clang-format (the style in
# .clang-format), clang-tidy (the checks in .clang-tidy, with the build's compile commands), or
# the shell script checker on every bash script, with the files each sources. clang-format and
# clang-tidy are the versions the test set-up pins, from PyPI, so that the verdict is the same on
# every Debian release: each formats and warns a little differently from one major version to
# the next. Another version, or none, skips the check with the command that installs the pinned
# one.
# Usage: tests/sources/lint.sh clang-format|clang-tidy|shellcheck SOURCE_DIR BUILD_DIR
set -euo pipefail
tool=$1
source=$(realpath "$2")
build=$(realpath "$3")
tools=$HOME/.local/share/clang-tools
declare -A pinned=([clang-format]=14.0.6 [clang-tidy]=19.1.0)
pinned_hint="python3 -m venv ~/.local/share/clang-tools && ~/.local/share/clang-tools/bin/pip install clang-format==${pinned[clang-format]} clang-tidy==${pinned[clang-tidy]}"
if [ "$tool" = shellcheck ]; then
    command -v shellcheck >/dev/null || { echo "skipped: shellcheck is missing (apt-get install shellcheck)"; exit 0; }
else
    # The pinned one where the set-up put it, else the one on PATH.
    program=$tool
    [ ! -x "$tools/bin/$tool" ] || program=$tools/bin/$tool
    command -v "$program" >/dev/null || { echo "skipped: $tool is missing ($pinned_hint)"; exit 0; }
    version=$("$program" --version | sed -n 's/.*version \([0-9][0-9.]*\).*/\1/p' | head -n 1)
    if [ "$version" != "${pinned[$tool]}" ]; then
        echo "skipped: $tool $version is here, and the checks are written for $tool ${pinned[$tool]} ($pinned_hint)"
        exit 0
    fi
fi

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
    sources '\.(cpp|h|c)$' | xargs "$program" --dry-run --Werror
    ;;
clang-tidy)
    # What this build compiles, less what it generates, and the headers under the source
    # folder, whichever program or test they belong to.
    headers="^${source//./\\.}/"
    sed -n 's/^ *"file": "\(.*\)",*$/\1/p' "$build/compile_commands.json" | grep "^$source/" |
        grep -v "^$build/" | sort -u |
        xargs -P "$(nproc)" -n 1 "$program" -p "$build" --quiet --header-filter="$headers" 2>&1 |
        { grep -v '^[0-9]* warnings\? generated\.$' || true; }
    ;;
shellcheck)
    sources . | while read -r file; do
        if head -n 1 "$file" | grep -q '^#!/usr/bin/env bash'; then echo "$file"; fi
    done | (cd "$source" && xargs shellcheck --external-sources)
    ;;
esac
echo "$tool: no findings"
