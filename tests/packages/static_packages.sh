#!/usr/bin/env bash
# Builds the static build's tarball (cpack, with a SHA-256 file that matches it) and RPM
# (rpmbuild --with static, from the release tarball) and checks them as a user and a
# distribution would: the tarball holds one folder with bin/, the manual pages, a README and
# the licences of the programs and of each work their debug information shows linked in
# (fast_float, musl, compiler_rt), and a program runs from it where it was unpacked; the RPMs
# (the package and its debuginfo) pass rpmlint but for the signature and what only follows
# rpmlint's dictionary, with the distributions' settings and the one filter of the static
# build's; the package requires nothing but rpm's own features, declares the musl it bundles,
# has no Group and the project's changelog, marks the same licences as such, with its licence
# MIT AND (Apache-2.0 OR BSL-1.0 OR MIT), and installs into a scratch root (never the
# system's), runs from there and is removed again.
# Usage: tests/packages/static_packages.sh BUILD_DIR SOURCE_DIR ZIG PROGRAM...
set -euo pipefail
# The programs' texts, from the tests' one copy of them.
# shellcheck source=tests/texts.sh
. "$(dirname "$0")/../texts.sh"
build=$(realpath "$1")
source=$(realpath "$2")
zig=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
# shellcheck source=tests/packages/package_helpers.sh
. "$(dirname "$0")/package_helpers.sh"
# shellcheck source=tests/packages/rpm_lint.sh
. "$(dirname "$0")/rpm_lint.sh"
# shellcheck source=tests/packages/notices.sh
. "$(dirname "$0")/notices.sh"

cpack -G TGZ --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
tarball=$(echo "$work"/*.tar.gz)
folder=$(basename "$tarball" .tar.gz)
(cd "$work" && sha256sum --check --status "$(basename "$tarball").sha256") || fail "the tarball's .sha256 does not match"
listing=$(tar -tzf "$tarball" | grep -v '/$' | sort | tr '\n' ' ')
expected="$folder/LICENSE $folder/LICENSE.compiler_rt $folder/LICENSE.fast_float $folder/LICENSE.musl $folder/README "
for program in "$@"; do expected+="$folder/bin/$program "; done
for program in "$@"; do expected+="$folder/share/man/man1/$program.1 "; done
expected=$(tr ' ' '\n' <<<"$expected" | sed '/^$/d' | sort | tr '\n' ' ')
[ "$listing" = "$expected" ] || fail "the tarball holds: $listing"
tar -C "$work" -xzf "$tarball"
# What the programs hold of others' works, read from the build's own, unstripped programs: each
# with its notice in the tarball; fast_float, musl and compiler_rt at least.
programs=()
for program in "$@"; do programs+=("$build/bin/$program"); done
works=$(linked_works "${programs[@]}" | tr '\n' ' ')
[ "$works" = "fast_float musl compiler_rt " ] || fail "the programs show these works linked in: $works"
missing=$(missing_notices "$work/$folder" "${programs[@]}")
[ -z "$missing" ] || fail "no notice in the tarball of: $missing"
out=$(echo 37 | "$work/$folder/bin/celsius_to_fahrenheit")
[ "$out" = "${celsius_prompt}${celsius_result}98.599998" ] || fail "celsius_to_fahrenheit from the tarball printed: $out"

command -v rpmbuild >/dev/null || { echo "skipped: rpmbuild is missing (apt-get install rpm rpmlint)"; exit 0; }
JOBS=$(processors) "$source/packaging/build_rpm.sh" "$source" "$work/rpm" --with static --define "zig $zig"
rpm=$(echo "$work"/rpm/RPMS/*/console-programs-[0-9]*.rpm)
if command -v rpmlint >/dev/null; then
    findings=$(rpmlint_findings "$source" -r "$source/packaging/rpmlintrc-static" -- "$work"/rpm/RPMS/*/*.rpm)
    [ -z "$findings" ] || fail "rpmlint: $findings"
fi
requires=$(rpm -qpR "$rpm" | grep -v '^rpmlib(' || true)
[ -z "$requires" ] || fail "the RPM requires: $requires"
musl=$(sed -n 's/^#define VERSION "\(.*\)"$/\1/p' "$(dirname "$(realpath "$zig")")/lib/libc/musl/src/internal/version.h")
rpm -qp --provides "$rpm" | grep -qx "bundled(musl) = $musl" || fail "the RPM does not declare musl $musl"
[ "$(rpm -qp --qf '%{GROUP}' "$rpm")" = Unspecified ] || fail "the RPM has a Group"
changelog=$(sed -n '3p' "$source/debian/changelog" | sed 's/^  \* //')
rpm -qp --changelog "$rpm" | grep -qxF -- "- $changelog" || fail "the RPM's changelog is not the project's"
[ "$(rpm -qp --qf '%{PREFIXES}' "$rpm")" = "(none)" ] || fail "the RPM is relocatable"
licences=$(rpm -qp --qf '[%{FILEFLAGS:fflags} %{FILENAMES}\n]' "$rpm" | awk '$1 == "l" { print $2 }' | xargs -n 1 basename | tr '\n' ' ')
[ "$licences" = "LICENSE LICENSE.compiler_rt LICENSE.fast_float LICENSE.musl " ] || fail "the licences the RPM marks: $licences"
[ "$(rpm -qp --qf '%{LICENSE}' "$rpm")" = "MIT AND (Apache-2.0 OR BSL-1.0 OR MIT)" ] ||
    fail "the RPM's licence is $(rpm -qp --qf '%{LICENSE}' "$rpm")"
debuginfo=$(echo "$work"/rpm/RPMS/*/console-programs-debuginfo-*.rpm)
if [ -f "$debuginfo" ]; then
    mkdir "$work/unpacked" "$work/debuginfo"
    rpm2cpio "$rpm" | (cd "$work/unpacked" && cpio -idm --quiet)
    rpm2cpio "$debuginfo" | (cd "$work/debuginfo" && cpio -idm --quiet)
    mapfile -t debug_paths < <(find "$work/debuginfo/usr/lib/debug" -name '*.debug')
    missing=$(missing_notices "$work/unpacked/usr/share/licenses/console-programs" "${debug_paths[@]}")
    [ -z "$missing" ] || fail "no notice in the RPM of: $missing"
fi
if [ "$(id -u)" -eq 0 ]; then
    root=$work/root
    # Debian's rpm warns that it is not Debian's package manager; the packages are not for it.
    rpm --root "$root" --initdb 2>/dev/null
    rpm --root "$root" -i "$rpm" 2>/dev/null
    out=$(echo 1250 | "$root/usr/bin/metres_to_feet")
    [ "$out" = "${metres_prompt}${metres_result}4101" ] || fail "metres_to_feet from the scratch root printed: $out"
    rpm --root "$root" -e console-programs 2>/dev/null
    left=$(find "$root/usr" -type f 2>/dev/null || true)
    [ -z "$left" ] || fail "left after rpm -e: $left"
    echo "$(basename "$tarball") and $(basename "$rpm") hold the programs; the RPM installs and is removed"
else
    echo "$(basename "$tarball") and $(basename "$rpm") hold the programs (install into a root only as root)"
fi
