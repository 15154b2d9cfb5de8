#!/usr/bin/env bash
# Builds a package twice, from two copies of the source tree at different paths, and checks
# that the two packages are the same bytes, without SOURCE_DATE_EPOCH set by the caller: the
# Debian package, or with a toolchain file the ZIP for Windows that build makes.
# Usage: tests/reproducible_package.sh SOURCE_DIR [TOOLCHAIN_FILE]
set -euo pipefail

for tool in dpkg-shlibdeps dpkg-parsechangelog; do
    command -v $tool >/dev/null || { echo "skipped: $tool is missing (apt-get install dpkg-dev)"; exit 0; }
done
unset SOURCE_DATE_EPOCH
source=$(realpath "$1")
configure=(-DBUILD_TESTING=OFF)
generator=DEB
suffix=deb
if [ $# -gt 1 ]; then
    configure+=(-DCMAKE_TOOLCHAIN_FILE="$2")
    generator=ZIP
    suffix=zip
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for copy in a b/at/another/depth; do
    tree=$work/$copy/console-programs
    mkdir -p "$tree"
    tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf -
    cmake -S "$tree" -B "$tree/build" "${configure[@]}" >/dev/null
    cmake --build "$tree/build" -j "$(nproc)" >/dev/null
    (cd "$tree/build" && cpack -G $generator >/dev/null)
done
first=$(echo "$work"/a/console-programs/build/*.$suffix)
second=$(echo "$work"/b/at/another/depth/console-programs/build/*.$suffix)
if ! cmp "$first" "$second"; then
    echo "the two packages differ"
    exit 1
fi
echo "$(basename "$first"): the same bytes from two source trees at different paths"
