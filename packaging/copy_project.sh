#!/usr/bin/env bash
# Copies the project's own files into a new folder: in a checkout those git knows of (tracked,
# or new and not ignored), else all; in both, never a build folder (any folder with a
# CMakeCache.txt, as debhelper's obj-* inside the sources, and NEW_DIR with it where it lies in
# one), nor what else lies in the folder.
# Modes follow the caller's umask. Run by the caller, who can read the tree wherever it is.
# Usage: packaging/copy_project.sh SOURCE_DIR NEW_DIR
set -euo pipefail
source=$(realpath "$1")
mkdir -p "$2"
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    # A build folder git does not ignore (asan/, an IDE's cmake-build-debug/) is left out too,
    # found by its CMakeCache.txt: the tests that copy the project run beside others that write
    # into it.
    mapfile -d '' files < <(git -C "$source" ls-files -z --cached --others --exclude-standard)
    builds=()
    for file in "${files[@]}"; do
        case $file in */CMakeCache.txt) builds+=("${file%CMakeCache.txt}") ;; esac
    done
    for file in "${files[@]}"; do
        for build in "${builds[@]}"; do
            case $file in "$build"*) continue 2 ;; esac
        done
        [ -e "$source/$file" ] && printf '%s\0' "$file"
    done | tar -C "$source" --null -T - -cf - | tar -C "$2" --no-same-permissions -xf -
else
    tar -C "$source" --exclude='./build*' --exclude=./.git --exclude-tag-all=CMakeCache.txt -cf - . |
        tar -C "$2" --no-same-permissions -xf -
fi
