#!/usr/bin/env bash
# Builds a package twice, from two copies of the source tree, and checks that the two packages
# are the same bytes, without SOURCE_DATE_EPOCH set by the caller. The second build differs from
# the first in everything a builder brings: the tree's path, depth and file system (tmpfs, where
# there is one), the time zone, the umask, an empty Zig cache and, when this runs as root, the
# user. The package is the Debian package, built by dpkg-buildpackage (its tests left out: they
# run elsewhere) from the release tarball, and that tarball; or with a toolchain file the
# package that build makes (a ZIP for Windows, a tarball or an RPM with the GENERATOR given, or
# several separated by commas), configured with the CMAKE_ARGS given; or with an empty toolchain
# file and RPM, the distribution's RPMs. Each build uses the processors CTest gave the test.
# Usage: tests/packages/reproducible_package.sh SOURCE_DIR [TOOLCHAIN_FILE|"" [GENERATOR [CMAKE_ARGS...]]]
set -euo pipefail

unset SOURCE_DATE_EPOCH
# shellcheck source=tests/packages/package_helpers.sh
. "$(dirname "$0")/package_helpers.sh"
jobs=$(processors)
source=$(realpath "$1")
configure=(-DBUILD_TESTING=OFF)
generator=DEB
toolchain=""
if [ $# -gt 1 ]; then
    # The toolchain file of each copy, where it is the project's own: the second builder may not
    # read the caller's tree.
    if [ -n "$2" ]; then
        toolchain=$(realpath "$2")
        toolchain=${toolchain#"$source"/}
    fi
    configure+=("${@:4}")
    generator=${3:-ZIP}
fi
# One or more generators, separated by commas: each package is built from the same two builds.
IFS=, read -r -a generators <<<"$generator"
suffix_of() {
    case $1 in DEB) echo deb ;; ZIP) echo zip ;; TGZ) echo tar.gz ;; RPM) echo rpm ;; esac
}
needed=""
for each in "${generators[@]}"; do
    case $each in
    DEB) needed+=" dpkg-buildpackage dh" ;;
    ZIP) needed+=" zip" ;;
    RPM) needed+=" rpmbuild" ;;
    esac
done
for tool in $needed; do
    command -v "$tool" >/dev/null ||
        { echo "skipped: $tool is missing (apt-get install debhelper zip rpm)"; exit 0; }
done

first_work=$(mktemp -d)
second_work=$(mktemp -d "$( [ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/repro.XXXXXX")
trap 'rm -rf "$first_work" "$second_work"' EXIT

# build TREE: builds the package from the sources copied there, with the copy's own scripts (the
# second builder may not read the caller's tree, a clone in /root say): the Debian source and
# binary packages beside TREE, the RPM in TREE-rpm, the others in TREE/build.
build() {
    if [ "${generators[*]}" = DEB ]; then
        # The source package too, from the release tarball, which the RPMs are built from too.
        local version
        version=$(sed -n '1s/^console-programs (\([^)-]*\).*/\1/p' "$1/debian/changelog")
        "$1/packaging/release_tarball.sh" "$1" "$1/../console-programs_$version.orig.tar.gz"
        (cd "$1" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -j"$jobs" >/dev/null 2>&1)
        return
    fi
    local toolchain_file=$toolchain
    [ -z "$toolchain" ] || [ "${toolchain:0:1}" = / ] || toolchain_file=$1/$toolchain
    # The RPM alone is rpmbuild's whole build.
    if [ "${generators[*]}" != RPM ]; then
        cmake -S "$1" -B "$1/build" "${configure[@]}" ${toolchain_file:+-DCMAKE_TOOLCHAIN_FILE="$toolchain_file"} >/dev/null
        cmake --build "$1/build" -j "$jobs" >/dev/null
    fi
    for each in "${generators[@]}"; do
        if [ "$each" = RPM ]; then
            # rpmbuild's, from the release tarball of the copy: with a toolchain file, the static
            # build through this Zig; else the distribution's, its tests neither built nor run
            # (they run elsewhere).
            local options=(--without check)
            [ -z "$toolchain" ] || options=(--with static --define "zig $compiler")
            JOBS=$jobs "$1/packaging/build_rpm.sh" "$1" "$1-rpm" "${options[@]}"
        else
            (cd "$1/build" && cpack -G "$each" >/dev/null 2>&1)
        fi
    done
}

tests=$(realpath "$(dirname "$0")")
compiler=$(sed -n 's/^-DZIG=//p' <<<"$(printf '%s\n' "${configure[@]}")")
"$tests/../../packaging/copy_project.sh" "$source" "$first_work/console-programs"
build "$first_work/console-programs"
second=$second_work/at/another/depth/console-programs
# Copied by the caller, who can read the tree wherever it is (a clone in /root, say): the
# second builder builds from its own copy, made with the second build's umask.
(umask 027 && "$tests/../../packaging/copy_project.sh" "$source" "$second")
# Zig's cache (where a build goes through Zig) empty for the second build, the caller's for the
# first.
others=(env TZ=Asia/Ho_Chi_Minh ZIG_GLOBAL_CACHE_DIR="$second_work/zig-cache")
variations="path, tmpfs, time zone, umask"
[ -z "$compiler" ] || variations="$variations, Zig's cache"
# Another user, where this runs as root and that user can run the compiler.
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null &&
    runuser -u nobody -- test -x "${compiler:-/bin/sh}"; then
    chmod 755 "$second_work"
    chown -R nobody "$second_work"
    others=(runuser -u nobody -- "${others[@]}")
    variations="$variations, user"
fi
export -f build
export tests compiler toolchain jobs
"${others[@]}" bash -c "umask 027 && configure=(${configure[*]@Q}) && generators=(${generators[*]@Q}) && build '$second'"

for each in "${generators[@]}"; do
    suffix=$(suffix_of "$each")
    # The Debian packages beside the tree: the binary package, its debug symbols' package and
    # the upstream (release) tarball. Not the Debian tarball of the source package: dpkg-source
    # keeps the modes debian/ has in the copy, which follow the umask of whoever made it. Each
    # RPM rpmbuild
    # made, the debuginfo and debugsource packages with the package.
    case $each in
    DEB) first_packages=("$first_work"/console-programs*_*.deb "$first_work"/console-programs_*.orig.tar.gz) ;;
    RPM) first_packages=("$first_work"/console-programs-rpm/RPMS/*/*.rpm) ;;
    *) first_packages=("$first_work"/console-programs/build/*."$suffix") ;;
    esac
    for first_package in "${first_packages[@]}"; do
        case $each in
        DEB) second_package=$(dirname "$second")/$(basename "$first_package") ;;
        RPM) second_package=$second-rpm/${first_package#"$first_work"/console-programs-rpm/} ;;
        *) second_package=$second/build/$(basename "$first_package") ;;
        esac
        if ! cmp "$first_package" "$second_package"; then
            echo "the two packages differ"
            exit 1
        fi
        echo "$(basename "$first_package"): the same bytes from two builds that differ in $variations (SHA-256 $(sha256sum <"$first_package" | cut -d ' ' -f 1))"
    done
done
