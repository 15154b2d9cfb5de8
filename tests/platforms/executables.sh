#!/usr/bin/env bash
# Checks programs built for a platform that cannot run here: `file` names each an executable of
# that platform (TYPE, an extended regular expression), and where the arithmetic takes the x87
# path there, celsius_to_fahrenheit sets the x87 control word (fldcw) as that path does.
# Usage: tests/platforms/executables.sh TYPE x87|software BIN_DIR PROGRAM...
set -euo pipefail
type=$1
arithmetic=$2
bin=$3
shift 3
for program in "$@"; do
    kind=$(file -b "$bin/$program")
    grep -Eq "$type" <<<"$kind" || { echo "$program: $kind"; exit 1; }
done
if [ "$arithmetic" = x87 ]; then
    objdump=$(command -v llvm-objdump || true)
    [ -n "$objdump" ] || { echo "skipped: llvm-objdump is missing (apt-get install llvm)"; exit 0; }
    code=$("$objdump" -d "$bin/celsius_to_fahrenheit")
    grep -q fldcw <<<"$code" || { echo "celsius_to_fahrenheit does not set the x87 control word"; exit 1; }
fi
echo "$* are $type executables, taking the $arithmetic path"
