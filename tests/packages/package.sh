#!/usr/bin/env bash
# Builds the Debian package as Debian builds its own, dpkg-buildpackage from a copy of the
# sources and its upstream tarball (the release tarball, made by the README's own command),
# with debhelper, the build's tests run by dh_auto_test, and checks it: lintian --pedantic -I says nothing of the source or the binary package but what only follows
# lintian's own release or dictionary; no compiler or linker flag comes twice on a command line
# of the build log, the distribution's and the project's together; the files unpacked into a
# scratch root, never the system's, hold the programs and their manual pages, compressed by
# debhelper, and a program runs from there; the package has no maintainer scripts, and holds
# the licence and the changelog. The build uses the processors CTest gave the test. Needs no
# root, and leaves any installed copy alone. The copyright file gives the notice of each work
# that the programs' debug symbols show in them (fast_float, compiled into every build). The
# source and binary packages are left in OUT_DIR, for autopkgtest (tests/packages/autopkgtest.sh).
# Usage: tests/packages/package.sh SOURCE_DIR OUT_DIR PROGRAM...
set -euo pipefail
tests=$(realpath "$(dirname "$0")")
# The programs' texts, from the tests' one copy of them.
# shellcheck source=tests/texts.sh
. "$tests/../texts.sh"
# shellcheck source=tests/packages/package_helpers.sh
. "$tests/package_helpers.sh"
# shellcheck source=tests/packages/notices.sh
. "$tests/notices.sh"

for tool in lintian dpkg-buildpackage dh; do
    command -v $tool >/dev/null ||
        { echo "skipped: $tool is missing (apt-get install lintian debhelper)"; exit 0; }
done
packages=$(realpath -m "$2")
rm -rf "$packages"
mkdir -p "$packages"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tests/../../packaging/copy_project.sh" "$1" "$work/console-programs"
version=$(sed -n '1s/^console-programs (\([^)]*\)).*/\1/p' "$work/console-programs/debian/changelog")
upstream=${version%-*}
# The upstream tarball made by the README's own command, word for word.
command=$(sed -n 's/^\(packaging\/release_tarball\.sh .*\) &&$/\1/p' "$work/console-programs/README.md")
[ -n "$command" ] || { echo "README.md: no packaging/release_tarball.sh command"; exit 1; }
(cd "$work/console-programs" && bash -c "$command")
orig=$work/console-programs_$upstream.orig.tar.gz
[ -f "$orig" ] || { echo "README.md's command made no $(basename "$orig")"; exit 1; }
(cd "$work/console-programs" && dpkg-buildpackage -us -uc -j"$(processors)" >"$work/build.log" 2>&1) ||
    { tail -n 40 "$work/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
grep -q "tests passed, 0 tests failed" "$work/build.log" || { echo "dh_auto_test ran no tests"; exit 1; }
deb=$(echo "$work"/console-programs_*.deb)

# In the C locale, so that a caller's locale that is not installed adds no warnings of perl's.
findings=$(LC_ALL=C lintian --pedantic -I "$work"/console-programs_*.changes 2>&1 |
    sed '/running with root privileges/d' | own_findings lintian)
[ -z "$findings" ] || { echo "lintian:"; echo "$findings"; exit 1; }

# Each compile and link command of the build (CMake's verbose lines, which debhelper asks
# for): no option twice. The words that take the next word as their value are left out.
# The compiler is wherever CMake found it (/usr/bin/c++, or /bin/c++ where /bin comes first on
# PATH), or the one debhelper names for the architecture (/usr/bin/x86_64-linux-gnu-g++ from
# Debian 14 on); a log without any such line says that nothing here was checked.
compiler='(^|&& )/[^ ]*/([a-z0-9_]+-[a-z0-9_]+-[a-z0-9_]+-)?(c\+\+|cc|g\+\+|gcc) '
grep -qE "$compiler" "$work/build.log" ||
    { echo "no compile command in the build log of dpkg-buildpackage"; exit 1; }
twice=$(grep -E "$compiler" "$work/build.log" | sed 's/.*&& //' |
    while read -r -a words; do
        printf '%s\n' "${words[@]}" | grep -E '^-' | grep -vxE -- '-(o|c|MD|MT|MF|isystem|x|include)' |
            sort | uniq -d | sed "s|^|${words[-1]##*/}: |"
    done | sort -u)
[ -z "$twice" ] || { echo "flags twice on a command line of the build:"; echo "$twice"; exit 1; }

dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm config; do
    [ ! -e "$work/control/$script" ] || { echo "unexpected maintainer script: $script"; exit 1; }
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in "${@:3}"; do
    [ -x "$root/usr/bin/$program" ] || { echo "no /usr/bin/$program in the package"; exit 1; }
    [ -f "$root/usr/share/man/man1/$program.1.gz" ] || { echo "no compressed manual page for $program"; exit 1; }
done
doc=$root/usr/share/doc/console-programs
grep -q '^License: Expat$' "$doc/copyright" || { echo "no Expat licence in the package's copyright file"; exit 1; }
# What the programs hold of others' works, read from their debug symbols' package: each named,
# with its notice, in the copyright file; fast_float at least, which every build compiles in.
dpkg-deb -x "$(echo "$work"/console-programs-dbgsym_*.deb)" "$work/dbgsym"
mapfile -t debug_files < <(find "$work/dbgsym" -name '*.debug')
works=$(linked_works "${debug_files[@]}")
case $works in *fast_float*) ;; *) echo "the debug symbols show no fast_float in the programs"; exit 1 ;; esac
for each in $works; do
    grep -qF -- "$(notice_of "$each")" "$doc/copyright" || { echo "the copyright file lacks the notice of $each"; exit 1; }
done
[ -f "$doc/changelog.Debian.gz" ] || { echo "no changelog in the package"; exit 1; }
# Standard output a pipe: the program ends without waiting for a key.
out=$(echo 37 | "$root/usr/bin/celsius_to_fahrenheit")
[ "$out" = "${celsius_prompt}${celsius_result}98.599998" ] || { echo "the packaged program printed: $out"; exit 1; }

cp "$work"/console-programs_*.orig.tar.gz "$work"/console-programs_*.debian.tar.* "$work"/console-programs_*.dsc \
    "$deb" "$packages/"
echo "$(basename "$deb"): built by dpkg-buildpackage with its tests, from a source package of format $(cat "$work/console-programs/debian/source/format"), lintian clean, no flag twice, no maintainer scripts, the licence and changelog, a program ran from the unpacked files"
