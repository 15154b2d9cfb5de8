#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as Debian checks its own:
# lintian --pedantic -I says nothing; the files unpacked into a scratch root, never the
# system's, hold the programs and their manual pages, and a program runs from there; the
# package has no maintainer scripts, and holds the licence. Needs no root, and leaves any
# installed copy alone. Without dpkg-shlibdeps, which gives the package its dependencies, cpack
# fails with a message instead of building a package without them.
# Usage: tests/package.sh BUILD_DIR PROGRAM...
set -euo pipefail

for tool in lintian dpkg-shlibdeps file; do
    command -v $tool >/dev/null ||
        { echo "skipped: $tool is missing (apt-get install lintian dpkg-dev file)"; exit 0; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$1/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(echo "$work"/*.deb)

# In the C locale, so that a caller's locale that is not installed adds no warnings of perl's.
findings=$(LC_ALL=C lintian --pedantic -I "$deb" 2>&1 | sed '/running with root privileges/d')
[ -z "$findings" ] || { echo "lintian:"; echo "$findings"; exit 1; }

dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm config; do
    [ ! -e "$work/control/$script" ] || { echo "unexpected maintainer script: $script"; exit 1; }
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in "${@:2}"; do
    [ -x "$root/usr/bin/$program" ] || { echo "no /usr/bin/$program in the package"; exit 1; }
    [ -f "$root/usr/share/man/man1/$program.1.gz" ] || { echo "no manual page for $program"; exit 1; }
done
grep -q '^License: Expat$' "$root/usr/share/doc/console-programs/copyright" ||
    { echo "no Expat licence in the package's copyright file"; exit 1; }
# Standard output a pipe: the program ends without waiting for a key.
out=$(echo 37 | "$root/usr/bin/celsius_to_fahrenheit")
[ "$out" = "Nhap c:do F=98.599998" ] || { echo "the packaged program printed: $out"; exit 1; }
mkdir "$work/bin"
for tool in dpkg file; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
cpack=$(command -v cpack)
if failure=$(PATH=$work/bin "$cpack" -G DEB --config "$1/CPackConfig.cmake" -B "$work/without" 2>&1); then
    echo "cpack built a package without dpkg-shlibdeps"
    exit 1
fi
grep -q "the Debian package needs dpkg-shlibdeps" <<<"$failure" ||
    { echo "cpack without dpkg-shlibdeps said: $failure"; exit 1; }

echo "$(basename "$deb"): lintian clean, no maintainer scripts, the licence, a program ran from the unpacked files; no package without dpkg-shlibdeps"
