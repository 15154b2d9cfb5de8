#!/usr/bin/env bash
# Builds the distribution's RPM as Fedora would, rpmbuild -tb from the source tarball with
# packaging/console-programs.spec and Fedora's macros, the build's own tests run by %ctest in
# its %check, and checks it: rpmlint finds nothing in the recipe or in any RPM made (debuginfo
# and debugsource too) but the missing signature and what only follows rpmlint's dictionary;
# the package holds the programs, their compressed manual pages and the licences, its own and
# those of the works the debug files show in the programs (fast_float), with its licence
# MIT AND (Apache-2.0 OR BSL-1.0 OR MIT); its version is the project's, its changelog's latest
# entry the Debian changelog's, and it requires the C library the programs link; the programs'
# debug information is in the debuginfo package that rpm made, which rpm stripped from them
# (where elfutils' eu-strip, which rpm's find-debuginfo needs, is installed). The build uses the
# processors CTest gave the test.
# Usage: tests/packages/rpm_package.sh SOURCE_DIR PROJECT_VERSION PROGRAM...
set -eEuo pipefail
# A command that fails where no check expects it ends the test through set -e: it is named, so
# that the failure explains itself.
trap 'echo "${BASH_SOURCE[0]##*/}, line $LINENO: $BASH_COMMAND failed (exit status $?)"' ERR
source=$(realpath "$1")
version=$2
shift 2
fail() { echo "$*"; exit 1; }
# shellcheck source=tests/packages/package_helpers.sh
. "$(dirname "$0")/package_helpers.sh"
# shellcheck source=tests/packages/rpm_lint.sh
. "$(dirname "$0")/rpm_lint.sh"
# shellcheck source=tests/packages/notices.sh
. "$(dirname "$0")/notices.sh"
command -v rpmbuild >/dev/null || { echo "skipped: rpmbuild is missing (apt-get install rpm rpmlint)"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

JOBS=$(processors) "$source/packaging/build_rpm.sh" "$source" "$work"
rpm=$(echo "$work"/RPMS/*/console-programs-"$version"-*.rpm)
grep -q '^Executing(%check)' "$work/rpmbuild.log" || fail "%check did not run"
grep -qE '^100% tests passed, 0 tests failed out of [0-9]+$' "$work/rpmbuild.log" || fail "%check ran no tests"
if command -v rpmlint >/dev/null; then
    findings=$(rpmlint_findings "$source" -- "$source/packaging/console-programs.spec" "$work"/RPMS/*/*.rpm)
    [ -z "$findings" ] || fail "rpmlint: $findings"
fi
[ "$(rpm -qp --qf '%{LICENSE}' "$rpm")" = "MIT AND (Apache-2.0 OR BSL-1.0 OR MIT)" ] ||
    fail "the RPM's licence is $(rpm -qp --qf '%{LICENSE}' "$rpm")"
rpm2cpio "$rpm" | (mkdir "$work/unpacked" && cd "$work/unpacked" && cpio -idm --quiet)
if command -v eu-strip >/dev/null; then
    debuginfo=$(echo "$work"/RPMS/*/console-programs-debuginfo-"$version"-*.rpm)
    [ -f "$debuginfo" ] || fail "no debuginfo package"
    debug_files=$(rpm -qpl "$debuginfo" | tr '\n' ' ')
    # What the programs hold of others' works, read from their debug files: each with its
    # notice among the RPM's licences; fast_float at least, which every build compiles in.
    rpm2cpio "$debuginfo" | (mkdir "$work/debuginfo" && cd "$work/debuginfo" && cpio -idm --quiet)
    mapfile -t debug_paths < <(find "$work/debuginfo/usr/lib/debug" -name '*.debug')
    case $(linked_works "${debug_paths[@]}") in *fast_float*) ;; *) fail "the debug files show no fast_float" ;; esac
    missing=$(missing_notices "$work/unpacked/usr/share/licenses/console-programs" "${debug_paths[@]}")
    [ -z "$missing" ] || fail "no notice in the RPM of: $missing"
    for program in "$@"; do
        case $debug_files in *"/usr/lib/debug/usr/bin/$program-"*.debug" "*) ;; *) fail "no debug information for $program" ;; esac
        sections=$(readelf -SW "$work/unpacked/usr/bin/$program")
        case $sections in *.debug_info*) fail "$program is not stripped" ;; esac
    done
fi
[ "$(rpm -qp --qf '%{VERSION}' "$rpm")" = "$version" ] || fail "the RPM's version is not $version"
changelog=$(sed -n '3p' "$source/debian/changelog" | sed 's/^  \* //')
rpm -qp --changelog "$rpm" | grep -qxF -- "- $changelog" || fail "the RPM's changelog is not the project's"
date=$(sed -n 's/^ -- .*>  [A-Z][a-z][a-z], \([0-9]*\) \([A-Z][a-z][a-z]\) \([0-9]*\) .*/\2 \1 \3/p' "$source/debian/changelog" | head -n 1)
rpm -qp --changelog "$rpm" | head -n 1 | grep -q " $date " || fail "the RPM's changelog is not of $date"
files=$(rpm -qpl "$rpm" | tr '\n' ' ')
for program in "$@"; do
    case $files in *"/usr/bin/$program "*) ;; *) fail "no /usr/bin/$program in the RPM" ;; esac
    case $files in *"/usr/share/man/man1/$program.1.gz "*) ;; *) fail "no compressed page for $program" ;; esac
done
rpm -qpR "$rpm" | grep -q '^libc\.so\.6' || fail "the RPM does not require the C library"
echo "$(basename "$rpm"): built by rpmbuild -tb with the %cmake macros and its tests in %check, rpmlint clean but for the signature$([ -z "${debuginfo:-}" ] || echo ", with $(basename "$debuginfo")")"
