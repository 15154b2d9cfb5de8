#!/usr/bin/env bash
# Builds the ZIP for Windows users from a Windows build folder, checks what it holds, unpacks it
# and runs a program from it under Wine.
# Usage: tests/windows_zip.sh BUILD_DIR ZIP_NAME RUNNER...
set -euo pipefail
build=$1
name=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
zip=$work/$name
[ -f "$zip" ] || { echo "no $name among: $(ls "$work")"; exit 1; }
listing=$(cd "$work" && cmake -E tar tf "$zip" | sort | tr '\n' ' ')
expected="README.txt celsius_to_fahrenheit.exe metres_to_feet.exe profile_card.exe "
[ "$listing" = "$expected" ] || { echo "the ZIP holds: $listing"; exit 1; }

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
readme=$work/unpacked/README.txt
lines=$(wc -l <"$readme")
crlf=$(grep -c $'\r$' "$readme")
if [ "$lines" = 0 ] || [ "$lines" != "$crlf" ]; then
    echo "README.txt: $crlf of $lines lines end with CR LF"
    exit 1
fi

# Standard output a pipe: the program ends without waiting for a key.
out=$(echo 37 | setsid -w "$@" "$work/unpacked/celsius_to_fahrenheit.exe")
[ "$out" = "Nhap c:do F=98.599998" ] || { echo "the unpacked program printed: $out"; exit 1; }
echo "$name holds the three programs and README.txt; celsius_to_fahrenheit.exe ran from it"
