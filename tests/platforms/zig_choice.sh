#!/usr/bin/env bash
# Which Zig a build through Zig takes, with HOME pointing nowhere, as in a packager's clean
# chroot: a Zig of another version on PATH is refused, naming the version needed; the pinned
# Zig reached through a link on PATH is taken as the file it links to, so that musl's licence
# is found beside it; -DZIG alone is enough, for CMake's compiler checks too. Zig itself then
# keeps its cache where the packager says (ZIG_GLOBAL_CACHE_DIR): here the caller's, where the
# C libraries it builds are already, which a new cache would build again for minutes.
# Usage: tests/platforms/zig_choice.sh SOURCE_DIR ZIG
set -euo pipefail
source=$(realpath "$1")
zig=$(realpath "$2")
cache=${ZIG_GLOBAL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zig}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/other" "$work/link"
printf '#!/bin/sh\necho 0.99.0\n' >"$work/other/zig"
chmod +x "$work/other/zig"
ln -s "$zig" "$work/link/zig"

# configure NAME PATH_FIRST [CMAKE_ARGS...]
configure() {
    env HOME=/nonexistent ZIG_GLOBAL_CACHE_DIR="$cache" PATH="$2:/usr/bin:/bin" \
        cmake -S "$source" -B "$work/build-$1" \
        -DCMAKE_TOOLCHAIN_FILE="$source/cmake/x86_64-linux-musl.cmake" -DBUILD_TESTING=OFF "${@:3}"
}

if said=$(configure other "$work/other" 2>&1); then
    echo "Zig 0.99.0 on PATH was taken"
    exit 1
fi
grep -q "is needed, and $work/other/zig is Zig 0.99.0" <<<"$said" || { echo "$said"; exit 1; }
configure link "$work/link" >/dev/null
grep -q "$(dirname "$zig")/lib/libc/musl/COPYRIGHT" "$work/build-link/packaging/cmake_install.cmake" ||
    { echo "musl's licence is not taken from beside $zig"; exit 1; }
configure option /nonexistent -DZIG="$zig" >/dev/null
echo "checked: another version refused, a link resolved, -DZIG alone"
