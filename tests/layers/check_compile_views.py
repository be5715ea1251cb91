#!/usr/bin/env python3
"""Every compilation of the build sees its own view (include-views/TARGET), the programming
interface (platform/api) and the system's folders, and nothing else of the tree: a folder
given to a target in another way (published by a target it links, or added by hand) would let
its files include past the layers. The tests, benchmarks and fuzzers stand above every layer
and may look inside any of them: their compilations are not checked."""
import json
import os
import re
import shlex
import sys

EXEMPT = ("tests", "bench", "fuzz")


def include_folders(arguments):
    given = []
    flags = ("-isystem", "-iquote", "-idirafter", "-I")
    i = 0
    while i < len(arguments):
        arg = arguments[i]
        for flag in flags:
            if arg == flag:
                i += 1
                given.append(arguments[i] if i < len(arguments) else "")
                break
            if arg.startswith(flag):
                given.append(arg[len(flag):])
                break
        i += 1
    return given


def main(commands_path, source_dir, build_dir):
    source_dir = os.path.realpath(source_dir)
    build_dir = os.path.realpath(build_dir)
    api = os.path.join(source_dir, "platform", "api")
    with open(commands_path) as f:
        commands = json.load(f)
    faults = []
    checked = 0
    for entry in commands:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        output = arguments[arguments.index("-o") + 1] if "-o" in arguments else entry["file"]
        target = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
        # A file the build made (a protocol's client code) belongs where its folder of the
        # build tree stands in the source tree.
        source_path = os.path.realpath(entry["file"])
        if source_path.startswith(build_dir + os.sep):
            source = os.path.relpath(source_path, build_dir)
        else:
            source = os.path.relpath(source_path, source_dir)
        if not target or source.split(os.sep)[0] in EXEMPT:
            continue
        checked += 1
        view = os.path.join(build_dir, "include-views", target.group(1))
        for folder in include_folders(arguments):
            path = os.path.realpath(os.path.join(entry["directory"], folder))
            inside_tree = path == source_dir or path.startswith(source_dir + os.sep) or path.startswith(build_dir + os.sep)
            if not inside_tree or path in (view, api):
                continue
            faults.append(f"{source} ({target.group(1)}) sees {folder}")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{checked} compilations, each seeing its own view, the interface and the system's folders")
    return 1 if faults or not checked else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
