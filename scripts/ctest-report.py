#!/usr/bin/env python3
"""Reads ctest's JUnit files of one test stage and tells what happened.

  ctest-report.py summary RUN.xml [RETRY.xml]   one line of counts, then a line for each test
                                                skipped (with its reason), retried or failed
  ctest-report.py failures RUN.xml [RETRY.xml]  the end of each failed test's output

RETRY.xml is the second run of the tests that failed in RUN.xml: one that passed there is a
retried pass, one that failed again a failure.
"""
import sys
import xml.etree.ElementTree as ET


def outcomes(path):
    """Each test's name, outcome (passed, failed, skipped) and output, in the file's order."""
    result = {}
    for case in ET.parse(path).getroot().iter("testcase"):
        status = case.get("status", "")
        out = case.findtext("system-out") or ""
        if case.find("skipped") is not None or status in ("notrun", "disabled"):
            outcome = "skipped"
        elif case.find("failure") is not None or case.find("error") is not None or status == "fail":
            outcome = "failed"
        else:
            outcome = "passed"
        result[case.get("name")] = (outcome, out)
    return result


def skip_reason(out):
    """What the test said when it skipped: the line after gtest's "Skipped"."""
    lines = out.splitlines()
    for i, line in enumerate(lines):
        if line.rstrip().endswith(": Skipped"):
            for reason in lines[i + 1:]:
                if reason.strip():
                    return reason.strip()
    return "no reason given"


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in ("summary", "failures"):
        sys.exit(__doc__)
    first = outcomes(sys.argv[2])
    again = outcomes(sys.argv[3]) if len(sys.argv) == 4 else {}
    retried = [n for n, (o, _) in first.items() if o == "failed" and again.get(n, ("",))[0] == "passed"]
    failed = [n for n, (o, _) in first.items() if o == "failed" and n not in retried]
    skipped = [n for n, (o, _) in first.items() if o == "skipped"]
    passed = sum(1 for o, _ in first.values() if o == "passed") + len(retried)
    if sys.argv[1] == "failures":
        for name in failed:
            out = again.get(name, first[name])[1]
            print(f"---- {name} failed; the end of its output:")
            print("\n".join(out.splitlines()[-40:]))
        return
    print(f"{passed} passed, {len(failed)} failed, {len(skipped)} skipped, {len(retried)} passed on a retry")
    for name in skipped:
        print(f"  skipped: {name}: {skip_reason(first[name][1])}")
    for name in retried:
        print(f"  retried: {name} failed once and passed on its second run")
    for name in failed:
        print(f"  failed: {name}")


if __name__ == "__main__":
    main()
