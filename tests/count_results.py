#!/usr/bin/env python3
"""One build's verdict, for tests/check: each test's outcome, read from the JUnit file its CTest
run wrote, checked against the tests CTest listed before the run and against ctest's exit status.

Usage: tests/count_results.py BUILD_DIR JUNIT LISTED_JSON CTEST_STATUS SKIPPED FAILURES

LISTED_JSON is what `ctest --show-only=json-v1` printed for the same tests. Each test skipped,
with its reason, is appended as a line to the file SKIPPED, each failure to the file FAILURES;
standard output gets "PASSED FAILED SKIPPED". A test passes when CTest ran it and it passed. It
is skipped when it did not run and says why: a line "skipped: REASON" of its own (the tests'
convention) or GoogleTest's skip with its reason. Anything else is a failure, named with what
CTest said: a test that failed, one not run because a test it needs failed first, one whose
program is missing, one skipped without a reason, one CTest listed and wrote no result for.
Under CI (CI=true), where every tool the tests use is installed, a skip is a failure too, but
for the tests that tests/release_lacks declares this Debian release cannot run.
"""

import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))


def one_line(name):
    """A test's name as one line: an XML parser reads a line break in an attribute as a blank,
    and a name is printed on one line."""
    return re.sub(r"[\t\n\r]", " ", name)


def release_codename():
    os_release = os.environ.get("COUNT_RESULTS_OS_RELEASE", "/etc/os-release")
    try:
        with open(os_release, encoding="utf-8") as lines:
            for line in lines:
                key, _, value = line.strip().partition("=")
                if key == "VERSION_CODENAME":
                    return value.strip("\"'")
    except OSError:
        pass
    return ""


def declared_lacks(codename, path=os.path.join(HERE, "release_lacks")):
    """(package, tests' pattern) for each package tests/release_lacks says this release lacks."""
    lacks = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            words = line.split("#", 1)[0].split()
            if len(words) == 3 and words[0] == codename:
                lacks.append((words[1], re.compile(words[2])))
    return lacks


def skip_reason(output):
    """The reason a test gave for not running, or None."""
    lines = output.splitlines()
    for number, line in enumerate(lines):
        if line.startswith("skipped: "):
            return line[len("skipped: "):]
        # GoogleTest: the reason is the line after "file:line: Skipped".
        if line.endswith(": Skipped") and number + 1 < len(lines) and lines[number + 1].strip():
            return lines[number + 1].strip()
    return None


def main(build, junit, listed_json, ctest_status, skipped_file, failures_file):
    failures = []
    skips = []
    passed = 0
    under_ci = os.environ.get("CI") == "true"
    codename = release_codename()
    lacks = declared_lacks(codename)

    with open(listed_json, encoding="utf-8") as listing:
        listed_tests = json.load(listing)["tests"]
    listed = {}
    for test in listed_tests:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        listed[one_line(test["name"])] = properties

    suite = ElementTree.parse(junit).getroot()
    cases = suite.findall("testcase")
    declared = suite.get("tests")
    if declared is not None and int(declared) != len(cases):
        failures.append(f"{junit}: says {declared} tests and holds {len(cases)}")
    results = {}
    for case in cases:
        name = one_line(case.get("name", ""))
        if name in results:
            failures.append(f"{build}: {name}: two results")
        status = case.get("status", "")
        output = case.findtext("system-out") or ""
        skipped = case.find("skipped")
        message = skipped.get("message", "") if skipped is not None else ""
        results[name] = status
        if status == "run":
            passed += 1
        elif status == "fail":
            failure = case.find("failure")
            said = failure.get("message", "") if failure is not None else ""
            failures.append(f"{build}: {name}" + (f": {said}" if said else ""))
        elif status == "notrun" and output.startswith("Failed test dependencies:"):
            needed = output[len("Failed test dependencies:"):].strip()
            failures.append(f"{build}: {name}: not run, because a test it needs failed first: {needed}")
        elif status == "notrun" and message in ("SKIP_REGULAR_EXPRESSION_MATCHED",) \
                or message.startswith("SKIP_RETURN_CODE"):
            reason = skip_reason(output)
            if reason is None:
                failures.append(f"{build}: {name}: skipped without saying why")
                continue
            excuse = next((package for package, tests in lacks if tests.search(name)), None)
            if excuse:
                skips.append(f"{build}: {name}: {reason} (Debian {codename} has no package {excuse}: "
                             "tests/release_lacks)")
            elif under_ci:
                failures.append(f"{build}: {name}: skipped under CI, where every tool is installed: {reason}")
            else:
                skips.append(f"{build}: {name}: {reason}")
        elif status == "disabled":
            # Not run by CTest at all: named among the failures, as a test that never runs is
            # no test.
            failures.append(f"{build}: {name}: disabled")
        else:
            said = message or output.strip().splitlines()[0] if (message or output.strip()) else status
            failures.append(f"{build}: {name}: not run: {said}")

    for name in listed:
        if name not in results:
            failures.append(f"{build}: {name}: listed by CTest, and no result in {junit}")
    for name in results:
        if name not in listed:
            failures.append(f"{build}: {name}: a result in {junit} for a test CTest did not list")
    counted_failures = len(failures)
    if ctest_status != 0 and counted_failures == 0:
        failures.append(f"{build}: ctest exited with status {ctest_status}, and no test in {junit} failed")

    with open(skipped_file, "a", encoding="utf-8") as out:
        out.writelines(line + "\n" for line in skips)
    with open(failures_file, "a", encoding="utf-8") as out:
        out.writelines(line + "\n" for line in failures)
    print(passed, len(failures), len(skips))


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__.split("\n\n")[1])
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5], sys.argv[6])
