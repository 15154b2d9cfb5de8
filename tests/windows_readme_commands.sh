#!/usr/bin/env bash
# Runs the commands of README.txt's "Your own card" as a Windows user would, in cmd, with a
# stand-in cmake.exe that prints its arguments, and checks that cmd gave it the whole
# configure command, every value whole, and then the build command.
# Usage: tests/windows_readme_commands.sh README_TXT COMPILER RUNNER...
set -euo pipefail
readme=$1
compiler=$2
shift 2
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
echo "cmd runs README.txt's card commands as written"
