#!/usr/bin/env bash
# Builds the Debian package as Debian builds its own, dpkg-buildpackage from a copy of the
# sources with debhelper, the build's tests run by dh_auto_test, and checks it: lintian
# --pedantic -I says nothing of the source or the binary package; the files unpacked into a
# scratch root, never the system's, hold the programs and their manual pages, compressed by
# debhelper, and a program runs from there; the package has no maintainer scripts, and holds
# the licence and the changelog. Needs no root, and leaves any installed copy alone.
# Usage: tests/package.sh SOURCE_DIR PROGRAM...
set -euo pipefail
# The programs' texts, from the tests' one copy of them.
# shellcheck source=tests/texts.sh
. "$(dirname "$0")/texts.sh"

for tool in lintian dpkg-buildpackage dh; do
    command -v $tool >/dev/null ||
        { echo "skipped: $tool is missing (apt-get install lintian debhelper)"; exit 0; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")/../packaging/copy_project.sh" "$1" "$work/console-programs"
(cd "$work/console-programs" && dpkg-buildpackage -us -uc -jauto >"$work/build.log" 2>&1) ||
    { tail -n 40 "$work/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
grep -q "tests passed, 0 tests failed" "$work/build.log" || { echo "dh_auto_test ran no tests"; exit 1; }
deb=$(echo "$work"/console-programs_*.deb)

# In the C locale, so that a caller's locale that is not installed adds no warnings of perl's.
findings=$(LC_ALL=C lintian --pedantic -I "$work"/console-programs_*.changes 2>&1 |
    sed '/running with root privileges/d')
[ -z "$findings" ] || { echo "lintian:"; echo "$findings"; exit 1; }

dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm config; do
    [ ! -e "$work/control/$script" ] || { echo "unexpected maintainer script: $script"; exit 1; }
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in "${@:2}"; do
    [ -x "$root/usr/bin/$program" ] || { echo "no /usr/bin/$program in the package"; exit 1; }
    [ -f "$root/usr/share/man/man1/$program.1.gz" ] || { echo "no compressed manual page for $program"; exit 1; }
done
doc=$root/usr/share/doc/console-programs
grep -q '^License: Expat$' "$doc/copyright" || { echo "no Expat licence in the package's copyright file"; exit 1; }
[ -f "$doc/changelog.gz" ] || { echo "no changelog in the package"; exit 1; }
# Standard output a pipe: the program ends without waiting for a key.
out=$(echo 37 | "$root/usr/bin/celsius_to_fahrenheit")
[ "$out" = "${celsius_prompt}${celsius_result}98.599998" ] || { echo "the packaged program printed: $out"; exit 1; }

echo "$(basename "$deb"): built by dpkg-buildpackage with its tests, lintian clean, no maintainer scripts, the licence and changelog, a program ran from the unpacked files"
