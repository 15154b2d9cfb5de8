#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it with lintian; as root, also
# installs it with apt-get, runs a program from the installed path, and removes it again.
# Usage: tests/package.sh BUILD_DIR
set -euo pipefail

for tool in lintian dpkg-shlibdeps; do
    command -v $tool >/dev/null || { echo "skipped: $tool is missing (apt-get install lintian dpkg-dev)"; exit 0; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$1/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(echo "$work"/*.deb)
lintian --fail-on error "$deb" 2>&1 | sed '/running with root privileges/d'

if [ "$(id -u)" != 0 ]; then
    echo "skipped: installing the package needs root; it was built and passed lintian"
    exit 0
fi
apt-get install -y "$deb"
out=$(echo 37 | setsid -w /usr/bin/celsius_to_fahrenheit)
[ "$out" = "Nhap c:do F=98.599998" ] || { echo "installed program printed: $out"; exit 1; }
[ -f /usr/share/man/man1/celsius_to_fahrenheit.1.gz ]
apt-get remove -y console-programs
for file in /usr/bin/celsius_to_fahrenheit /usr/bin/metres_to_feet /usr/bin/profile_card \
            /usr/share/man/man1/profile_card.1.gz; do
    [ ! -e $file ] || { echo "$file is left after removal"; exit 1; }
done
echo "installed, ran and removed $(basename "$deb")"
