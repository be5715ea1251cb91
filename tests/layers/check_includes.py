#!/usr/bin/env python3
"""No source of the tree includes a header by a path with "..": such a path reaches past the
folders a target's view gives it, from wherever the including file lies."""
import os
import re
import sys

SOURCES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]*)[">]')
SKIPPED = {".git"}


def main(source_dir, build_dir):
    build_dir = os.path.realpath(build_dir)
    faults = []
    for root, dirs, files in os.walk(source_dir):
        dirs[:] = [d for d in dirs if d not in SKIPPED and not d.startswith("build")
                   and os.path.realpath(os.path.join(root, d)) != build_dir]
        for name in files:
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(root, name)
            with open(path, errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and ".." in m.group(1).split("/"):
                        faults.append(f"{os.path.relpath(path, source_dir)}:{number}: {line.strip()}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
