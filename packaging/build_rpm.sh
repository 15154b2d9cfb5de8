#!/usr/bin/env bash
# Builds an RPM on Debian as a distribution builds one, by rpmbuild from a source tarball with
# the project's RPM recipe in it (rpmbuild -tb): the release tarball (release_tarball.sh),
# the build requirements not looked up (Debian's rpm database knows no packages), Fedora's
# macros that Debian's rpm lacks loaded from fedora-rpm-macros (%cmake and the others, the
# debuginfo packages), and rpm's own compression of the manual pages run by bash, which it is
# written for (Debian's /bin/sh is dash). As a distribution's build system does, it makes the
# build the same bytes whoever runs it: every time is the changelog's, the build host's name
# is fixed, so is the build's folder. Without elfutils' eu-strip, which find-debuginfo needs, it makes no debuginfo
# package and says so. JOBS in the environment is the number of processors the build may use (rpm's
# %_smp_mflags), else all of them. The RPMs end up in OUT_DIR/RPMS/<arch>/, the debuginfo and
# debugsource packages beside the package; --with static makes the static one.
# Usage: packaging/build_rpm.sh SOURCE_DIR OUT_DIR [RPMBUILD_OPTIONS...]
set -eEuo pipefail
# A command that fails unexpectedly is named before set -e ends the build.
trap 'echo "${BASH_SOURCE[0]##*/}, line $LINENO: $BASH_COMMAND failed (exit status $?)"' ERR
source=$(realpath "$1")
out=$(realpath -m "$2")
shift 2
here=$(realpath "$(dirname "$0")")
version=$(sed -n 's/^Version: *//p' "$source/packaging/console-programs.spec")
mkdir -p "$out"
"$here/release_tarball.sh" "$source" "$out/console-programs-$version.tar.gz"
post=$(rpm --eval '%__os_install_post' | sed 's|/usr/lib/rpm/brp-compress|bash &|' | sed '/^ *$/d' | paste -sd ';')
reproducible=(--define "source_date_epoch_from_changelog 1" --define "use_source_date_epoch_as_buildtime 1"
              --define "clamp_mtime_to_source_date_epoch 1" --define "_buildhost reproducible")
# find-debuginfo strips with elfutils' eu-strip: without it, no debuginfo package.
debuginfo=()
command -v eu-strip >/dev/null ||
    { debuginfo=(--undefine _enable_debug_packages); echo "no debuginfo package: eu-strip is missing (apt-get install elfutils)"; }
jobs=()
[ -z "${JOBS:-}" ] || jobs=(--define "_smp_build_ncpus $JOBS")
# rpm 4.20 makes the debuginfo packages itself; an older one is asked to, as Fedora asked it.
macros=(--load "$here/fedora-rpm-macros")
rpm_version=$(rpm --version | sed -n 's/^RPM version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
read -r major minor <<<"$rpm_version"
if [ "$major" -lt 4 ] || { [ "$major" -eq 4 ] && [ "$minor" -lt 20 ]; }; then
    macros+=(--load "$here/rpm-debuginfo-before-4.20")
fi
# The build itself in a new folder whose path is the same wherever OUT_DIR is and whoever
# builds: the linker's build IDs hash the debug information, which names that folder, and
# find-debuginfo, which rewrites the folder's path there, recomputes only part of each ID
# (debugedit 5.1 keeps the linker's last four bytes). The folder is named after the build's
# options, so that builds of different kinds run at once; one of the same kind waits for the
# other to end, on a lock that any user may take.
kind=$(printf '%s\n' "$@" | sha256sum | cut -c 1-10)
build=/var/tmp/console-programs-rpm.$kind
lock=$build.lock
[ -e "$lock" ] || (umask 0 && : >>"$lock") 2>/dev/null || true
exec 9<"$lock"
flock 9
# A build that was killed leaves its folder, which only its user (or root) may remove.
if ! rm -rf "$build" 2>/dev/null; then
    echo "$build is left by a build of $(stat -c %U "$build")'s that was stopped: that user or root removes it"
    exit 1
fi
mkdir -m 700 "$build"
trap 'rm -rf "$build"' EXIT
rpmbuild -tb --nodeps "${macros[@]}" --define "_topdir $out" --define "_builddir $build" --define "__os_install_post $post" \
    "${reproducible[@]}" "${debuginfo[@]}" "${jobs[@]}" "$@" "$out/console-programs-$version.tar.gz" >"$out/rpmbuild.log" 2>&1 ||
    { tail -n 30 "$out/rpmbuild.log"; echo "rpmbuild failed"; exit 1; }
