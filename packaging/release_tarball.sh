#!/usr/bin/env bash
# Makes the release tarball of a version, console-programs-VERSION/ with the project's own files
# in it (packaging/copy_project.sh's: in a clean checkout the files git tracks): the one upstream
# tarball, both Debian's orig tarball and the RPMs' Source0. It is the same bytes whoever makes
# it, wherever and whenever: the entries in name order, owned by root, every folder 755 and
# every file 644, or 755 where it is executable, every time the changelog's latest entry's,
# compressed without a name or time of its own.
# Usage: packaging/release_tarball.sh SOURCE_DIR TARBALL
set -euo pipefail
source=$(realpath "$1")
tarball=$(realpath -m "$2")
here=$(realpath "$(dirname "$0")")
version=$(sed -n 's/^Version: *//p' "$source/packaging/console-programs.spec")
epoch=$(date -d "$(sed -n 's/^ -- .*>  //p' "$source/debian/changelog" | head -n 1)" +%s)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/copy_project.sh" "$source" "$work/console-programs-$version"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --format=gnu --mode=u=rwX,go=rX \
    --mtime="@$epoch" -cf - "console-programs-$version" | gzip -9n >"$tarball"
