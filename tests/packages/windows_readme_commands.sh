#!/usr/bin/env bash
# Runs README.txt's commands as a Windows user would, in cmd: those of "Your own card", with a
# stand-in cmake.exe that prints its arguments, and checks that cmd gave it the whole
# configure command, every value whole, and then the build command; and the number read from
# a file as "The pause" shows it, the file written as Windows PowerShell 5.1's > writes one
# (UTF-16 with its byte-order mark), with the exit status as "Exit status" says cmd shows it.
# Usage: tests/packages/windows_readme_commands.sh README_TXT COMPILER PROGRAMS_DIR RUNNER...
set -euo pipefail
# The programs' texts, from the tests' one copy of them.
# shellcheck source=tests/texts.sh
. "$(dirname "$0")/../texts.sh"
readme=$1
compiler=$2
programs=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$compiler" -x c "$(dirname "$0")/print_arguments.c" -o "$work/cmake.exe"
# The indented block after "for example", as the reader copies it.
commands=$(tr -d '\r' <"$readme" | sed -n '/^Your own card/,$p' | sed -n '/^        cmake/,/^$/p' |
    sed 's/^        //')
[ -n "$commands" ] || { echo "README.txt shows no cmake command for your own card"; exit 1; }
{
    printf '@echo off\r\n'
    printf 'set PATH=Z:%s;%%PATH%%\r\n' "${work//\//\\}"
    while IFS= read -r line; do printf '%s\r\n' "$line"; done <<<"$commands"
} >"$work/card.bat"

got=$(cd "$work" && setsid -w "$@" cmd /c "Z:${work//\//\\}\\card.bat" </dev/null | tr -d '\r')
expected='-S
.
-B
build
-G
MinGW Makefiles
-DBUILD_TESTING=OFF
-DCARD_NAME=Tran Thi B
-DCARD_DATE_OF_BIRTH=2/9/2001
-DCARD_ADDRESS=ba dinh-ha noi-viet nam
-DCARD_OCCUPATION=student of hanoi university
-DCARD_MAIL=tranthib@example.com
--build
build'
[ "$got" = "$expected" ] || { printf 'cmd ran the commands as:\n%s\n' "$got"; exit 1; }

from_file=$(tr -d '\r' <"$readme" | sed -n 's/^        \(celsius_to_fahrenheit.exe < temperature.txt\)$/\1/p')
status=$(tr -d '\r' <"$readme" | grep -o 'echo %ERRORLEVEL%' | head -n 1)
if [ -z "$from_file" ] || [ -z "$status" ]; then
    echo "README.txt shows no command for a file, or none for the status"
    exit 1
fi
cp "$programs/celsius_to_fahrenheit.exe" "$work/"
printf '\xff\xfe3\0007\000\r\000\n\000' >"$work/temperature.txt"
printf '@echo off\r\n%s\r\n%s\r\n' "$from_file" "$status" >"$work/file.bat"
got=$(cd "$work" && setsid -w "$@" cmd /c "Z:${work//\//\\}\\file.bat" </dev/null | tr -d '\r')
# The result, then the status that echo %ERRORLEVEL% prints after it.
[ "$got" = "${celsius_prompt}${celsius_result}98.599998""0" ] || { printf 'cmd ran the file command as:\n%s\n' "$got"; exit 1; }
echo "cmd runs README.txt's card commands as written, and reads a UTF-16 file as it says"
