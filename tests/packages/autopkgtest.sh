#!/usr/bin/env bash
# Runs the Debian package's own tests (debian/tests/control) with autopkgtest, as Debian's CI
# runs them, on the source and binary packages that tests/package.sh left in PACKAGES_DIR: the
# package installed in a Debian root of its own, never the system's (an installed copy is left
# alone), by autopkgtest-virt-unshare, as root or as a plain user. The root is a tarball that
# mmdebstrap makes of this machine's own Debian release, with what the tests depend on already
# in it, so that nothing is downloaded when they run; it is made once, in ROOT_DIR, and made
# again only when the tests' dependencies change. The tests' builds use the processors CTest
# gave the test (DEB_BUILD_OPTIONS's parallel=N). autopkgtest's log is left in PACKAGES_DIR.
# Usage: tests/packages/autopkgtest.sh PACKAGES_DIR ROOT_DIR
set -euo pipefail
tests=$(realpath "$(dirname "$0")")
# shellcheck source=tests/packages/package_helpers.sh
. "$tests/package_helpers.sh"
packages=$(realpath "$1")
roots=$(realpath -m "$2")
for tool in autopkgtest autopkgtest-virt-unshare mmdebstrap; do
    command -v $tool >/dev/null ||
        { echo "skipped: $tool is missing (apt-get install autopkgtest mmdebstrap uidmap)"; exit 0; }
done
dsc=$(echo "$packages"/console-programs_*.dsc)
deb=$(echo "$packages"/console-programs_*.deb)
if [ ! -f "$dsc" ] || [ ! -f "$deb" ]; then echo "no source and binary package in $packages"; exit 1; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# autopkgtest-virt-unshare enters a user namespace with the user's subordinate ids
# (unshare --map-auto --map-root-user), which root has none of and does not need: for root,
# an unshare first on PATH that leaves the user namespace out, all else as asked.
if [ "$(id -u)" -eq 0 ]; then
    mkdir "$work/bin"
    cat >"$work/bin/unshare" <<'WRAPPER'
#!/usr/bin/env bash
args=()
for arg; do
    case $arg in --map-auto | --map-root-user | --user) ;; *) args+=("$arg") ;; esac
done
exec /usr/bin/unshare "${args[@]}"
WRAPPER
    chmod +x "$work/bin/unshare"
    PATH=$work/bin:$PATH
fi
# Where the system lets no process make the namespaces that autopkgtest-virt-unshare enters (in
# a chroot, Linux refuses them even to root), there is nowhere here to run the tests.
if ! unshare --map-auto --map-root-user --user --mount true 2>/dev/null; then
    echo "skipped: no mount and user namespaces can be made here, as in a chroot (autopkgtest-virt-unshare needs them)"
    exit 0
fi

# What the tests depend on, but the package itself, which autopkgtest installs; and what
# autopkgtest needs in the root: apt-ftparchive for the package's own archive, dpkg-source to
# unpack the source package.
dpkg-source -x "$dsc" "$work/source" >/dev/null 2>&1
depends=$(sed -n 's/^Depends: *//p' "$work/source/debian/tests/control" | tr ',' '\n' |
    sed 's/^ *//; s/ *$//; /^@$/d; /^$/d' | sort -u)
include=$(printf '%s\n' apt-utils dpkg-dev "$depends" | sort -u | paste -sd ,)
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
tarball=$roots/$suite.tar
mkdir -p "$roots"
if [ ! -f "$tarball" ] || [ "$(cat "$tarball.packages" 2>/dev/null)" != "$include" ]; then
    # As root, mmdebstrap works as root; as a user, in a user namespace (unshare mode, with
    # the user's subordinate ids from /etc/subuid).
    rm -f "$tarball" "$tarball.packages"
    # This machine's apt's word on a Release file past its validity (set where its copy of a
    # testing suite lags behind), passed on to the root's apt.
    valid_until=""
    eval "$(apt-config shell valid_until Acquire::Check-Valid-Until)"
    aptopts=()
    [ -z "$valid_until" ] || aptopts=(--aptopt="Acquire::Check-Valid-Until \"$valid_until\"")
    mmdebstrap --variant=apt --format=tar --include="$include" "${aptopts[@]}" "$suite" "$tarball.new" >"$roots/mmdebstrap.log" 2>&1 ||
        { tail -n 20 "$roots/mmdebstrap.log"; echo "mmdebstrap could not make the $suite root"; exit 1; }
    mv "$tarball.new" "$tarball"
    echo "$include" >"$tarball.packages"
    echo "made the $suite root: $(du -m "$tarball" | cut -f1) MB, with $include"
fi

status=0
autopkgtest --output-dir "$work/output" --env "DEB_BUILD_OPTIONS=parallel=$(processors)" \
    "$dsc" "$deb" -- unshare --tarball "$tarball" --prefix "$work/root." >"$packages/autopkgtest.log" 2>&1 ||
    status=$?
summary=$(cat "$work/output/summary" 2>/dev/null || true)
if [ "$status" -ne 0 ]; then
    tail -n 60 "$packages/autopkgtest.log"
    echo "autopkgtest: status $status"
    exit 1
fi
echo "$summary"
echo "$(basename "$deb"): its autopkgtests pass in a $suite root of their own"
