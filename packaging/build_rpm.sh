#!/usr/bin/env bash
# Builds an RPM on Debian as a distribution builds one, by rpmbuild from a source tarball with
# the project's RPM recipe in it (rpmbuild -tb): the tarball made from the project's own files,
# the build requirements not looked up (Debian's rpm database knows no packages), and rpm's own
# compression of the manual pages run by bash, which it is written for (Debian's /bin/sh is
# dash). The RPM ends up in OUT_DIR/RPMS/<arch>/; --with static makes the static one.
# Usage: packaging/build_rpm.sh SOURCE_DIR OUT_DIR [RPMBUILD_OPTIONS...]
set -euo pipefail
source=$(realpath "$1")
out=$(realpath -m "$2")
shift 2
version=$(sed -n 's/^Version: *//p' "$source/packaging/console-programs.spec")
mkdir -p "$out"
"$(dirname "$0")/copy_project.sh" "$source" "$out/console-programs-$version"
tar -C "$out" --sort=name -czf "$out/console-programs-$version.tar.gz" "console-programs-$version"
post=$(rpm --eval '%__os_install_post' | sed 's|/usr/lib/rpm/brp-compress|bash &|' | sed '/^ *$/d' | paste -sd ';')
rpmbuild -tb --nodeps --define "_topdir $out" --define "__os_install_post $post" "$@" \
    "$out/console-programs-$version.tar.gz" >"$out/rpmbuild.log" 2>&1 ||
    { tail -n 30 "$out/rpmbuild.log"; echo "rpmbuild failed"; exit 1; }
