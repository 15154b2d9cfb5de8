#!/usr/bin/env bash
# tests/count_results.py counts the same whatever the JUnit file's layout, counts a failed test
# as failed and names it, names a test CTest listed and has no result for, a test not run because
# another failed first, and a nonzero exit status of ctest where no test failed; under CI a skip
# fails, but for one the release is declared to lack.
# Usage: tests/count_results_test.sh
set -euo pipefail
counter=$(dirname "$0")/count_results.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

cat >"$work/listed.json" <<'JSON'
{"kind": "ctestInfo", "tests": [{"name": "passes"}, {"name": "fails"}, {"name": "needs_it"},
 {"name": "skips"}, {"name": "benchmark"}, {"name": "two\nlines \"quoted\""}]}
JSON
# As CTest writes it: one tab-indented line a test case.
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
    '<testsuite name="(empty)"' $'\ttests="6"' $'\tfailures="1"' $'\t>' \
    $'\t<testcase name="passes" classname="passes" time="0.1" status="run">' \
    $'\t\t<system-out>fine</system-out>' $'\t</testcase>' \
    $'\t<testcase name="fails" classname="fails" time="0.1" status="fail">' \
    $'\t\t<failure message=""/>' $'\t\t<system-out>wrong</system-out>' $'\t</testcase>' \
    $'\t<testcase name="needs_it" classname="needs_it" time="0" status="notrun">' \
    $'\t\t<skipped message="Fixture dependency failed"/>' \
    $'\t\t<system-out>Failed test dependencies: fails</system-out>' $'\t</testcase>' \
    $'\t<testcase name="skips" classname="skips" time="0" status="notrun">' \
    $'\t\t<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>' \
    $'\t\t<system-out>skipped: a tool is missing (apt-get install it)\n</system-out>' $'\t</testcase>' \
    $'\t<testcase name="benchmark" classname="benchmark" time="0" status="notrun">' \
    $'\t\t<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>' \
    $'\t\t<system-out>skipped: hyperfine is missing\n</system-out>' $'\t</testcase>' \
    $'\t<testcase name="two\nlines &quot;quoted&quot;" classname="x" time="0.1" status="run">' \
    $'\t\t<system-out></system-out>' $'\t</testcase>' '</testsuite>' >"$work/tabs.xml"
# The same, with spaces for tabs and line breaks inside every tag.
sed -e 's/\t/    /g' -e 's/" /"\n        /g' -e 's/<testcase /<testcase\n /' "$work/tabs.xml" >"$work/spaces.xml"
cmp -s "$work/tabs.xml" "$work/spaces.xml" && { echo "the reformatting changed nothing"; exit 1; }

# expect JUNIT STATUS CI OS_RELEASE COUNTS FAILURE_LINES SKIP_LINES
expect() {
    : >"$work/skipped"
    : >"$work/failures"
    local counts
    counts=$(CI=$3 COUNT_RESULTS_OS_RELEASE=$4 python3 "$counter" build/x "$work/$1" \
        "$work/listed.json" "$2" "$work/skipped" "$work/failures")
    if [ "$counts" != "$5" ] || [ "$(cat "$work/failures")" != "$6" ] || [ "$(cat "$work/skipped")" != "$7" ]; then
        printf '%s, status %s, CI=%s, %s: counted "%s", expected "%s"\n' "$1" "$2" "$3" "$4" "$counts" "$5"
        printf 'failures:\n%s\nexpected:\n%s\n' "$(cat "$work/failures")" "$6"
        printf 'skipped:\n%s\nexpected:\n%s\n' "$(cat "$work/skipped")" "$7"
        failed=1
    fi
}
printf 'VERSION_CODENAME=bookworm\n' >"$work/bookworm"
printf 'VERSION_CODENAME=forky\n' >"$work/forky"
failures=$'build/x: fails\nbuild/x: needs_it: not run, because a test it needs failed first: fails'
skips=$'build/x: skips: a tool is missing (apt-get install it)\nbuild/x: benchmark: hyperfine is missing'
for junit in tabs.xml spaces.xml; do
    expect "$junit" 8 "" "$work/bookworm" "2 2 2" "$failures" "$skips"
    expect "$junit" 8 true "$work/bookworm" "2 4 0" "$failures
build/x: skips: skipped under CI, where every tool is installed: a tool is missing (apt-get install it)
build/x: benchmark: skipped under CI, where every tool is installed: hyperfine is missing" ""
    expect "$junit" 8 true "$work/forky" "2 3 1" "$failures
build/x: skips: skipped under CI, where every tool is installed: a tool is missing (apt-get install it)" \
        "build/x: benchmark: hyperfine is missing (Debian forky has no package hyperfine: tests/release_lacks)"
done

# A test CTest listed and wrote no result for; ctest's nonzero status where no test failed.
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<testsuite tests="1">' \
    '<testcase name="passes" status="run"><system-out>fine</system-out></testcase>' \
    '</testsuite>' >"$work/passing.xml"
printf '{"tests": [{"name": "passes"}]}\n' >"$work/one.json"
cp "$work/listed.json" "$work/all.json"
cp "$work/one.json" "$work/listed.json"
expect passing.xml 0 "" "$work/bookworm" "1 0 0" "" ""
expect passing.xml 8 "" "$work/bookworm" "1 1 0" \
    "build/x: ctest exited with status 8, and no test in $work/passing.xml failed" ""
printf '{"tests": [{"name": "passes"}, {"name": "lost"}]}\n' >"$work/listed.json"
expect passing.xml 8 "" "$work/bookworm" "1 1 0" "build/x: lost: listed by CTest, and no result in $work/passing.xml" ""
exit "$failed"
