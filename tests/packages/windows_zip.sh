#!/usr/bin/env bash
# Builds the ZIP for Windows users from a Windows build folder, checks what it holds and its
# checksum file, reads each program's version information back with windres, unpacks the ZIP
# and runs a program from it under Wine.
# Usage: tests/packages/windows_zip.sh BUILD_DIR ZIP_NAME WINDRES VERSION "PROGRAM..." RUNNER...
set -euo pipefail
# The programs' texts, from the tests' one copy of them.
# shellcheck source=tests/texts.sh
. "$(dirname "$0")/../texts.sh"
build=$1
name=$2
windres=$3
version=$4
read -r -a programs <<<"$5"
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
zip=$work/$name
[ -f "$zip" ] || { echo "no $name among: $(ls "$work")"; exit 1; }
listing=$(cd "$work" && cmake -E tar tf "$zip" | LC_ALL=C sort | tr '\n' ' ')
expected="LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt $(printf '%s.exe ' "${programs[@]}")"
[ "$listing" = "$expected" ] || { echo "the ZIP holds: $listing"; exit 1; }
(cd "$work" && sha256sum --check --status "$name.sha256") || { echo "$name.sha256 does not match"; exit 1; }

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
for text in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    lines=$(wc -l <"$work/unpacked/$text")
    crlf=$(grep -c $'\r$' "$work/unpacked/$text")
    if [ "$lines" = 0 ] || [ "$lines" != "$crlf" ]; then
        echo "$text: $crlf of $lines lines end with CR LF"
        exit 1
    fi
done

# What Windows shows in Properties > Details, and the manifest.
for program in "${programs[@]}"; do
    resources=$("$windres" -i "$work/unpacked/$program.exe" -O rc)
    for value in "\"FileVersion\", \"$version\"" "\"ProductVersion\", \"$version\"" \
        "\"OriginalFilename\", \"$program.exe\"" "\"ProductName\", \"Console programs\"" \
        "\"LegalCopyright\", \"Copyright (c) 2026 The console programs developers. MIT License.\"" \
        'requestedExecutionLevel level=""asInvoker""'; do
        grep -qF "$value" <<<"$resources" || { echo "$program.exe: no $value in its resources"; exit 1; }
    done
    grep -q '"FileDescription", "[A-Z][^"]*"' <<<"$resources" ||
        { echo "$program.exe: no FileDescription"; exit 1; }
done

# Standard output a pipe: the program ends without waiting for a key.
out=$(echo 37 | setsid -w "$@" "$work/unpacked/celsius_to_fahrenheit.exe")
[ "$out" = "${celsius_prompt}${celsius_result}98.599998" ] || { echo "the unpacked program printed: $out"; exit 1; }
echo "$name holds the programs, README.txt and the notices; celsius_to_fahrenheit.exe ran from it"
