#!/usr/bin/env bash
# Installs a build under a scratch prefix, as `cmake --install` does, and checks that it puts
# there the programs and their manual pages, uncompressed, and nothing else, that it
# strips the programs only when asked (--strip), and that removing what install_manifest.txt
# lists undoes it.
# Usage: tests/packages/install.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$(realpath "$1")
shift
programs="$*"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=""
for program in $programs; do expected+="bin/$program "; done
for program in $programs; do expected+="share/man/man1/$program.1 "; done

for strip in "" --strip; do
    prefix=$work/prefix$strip
    cmake --install "$build" --prefix "$prefix" $strip >/dev/null
    installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
    [ "$installed" = "$(tr ' ' '\n' <<<"$expected" | sed '/^$/d' | sort | tr '\n' ' ')" ] ||
        { echo "cmake --install $strip put there: $installed"; exit 1; }
    for program in $programs; do
        # The sections read whole first: grep -q would end the pipe early under pipefail.
        sections=$(readelf -SW "$prefix/bin/$program")
        case $sections in *.symtab*) symbols=yes ;; *) symbols=no ;; esac
        want=yes
        [ -z "$strip" ] || want=no
        [ "$symbols" = $want ] || { echo "$program after cmake --install $strip: symbols $symbols"; exit 1; }
    done
    xargs rm <"$build/install_manifest.txt"
    left=$(find "$prefix" -type f)
    [ -z "$left" ] || { echo "left after removing the manifest's files: $left"; exit 1; }
done
echo "cmake --install put the programs and their manual pages, stripped only with --strip"
