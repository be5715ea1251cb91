#!/usr/bin/env python3
"""The layers hold in the archives: no archive references a name that only an archive it does
not link defines (a layer above it or beside it, which the final link would still resolve),
and the program's archive references no name of the platform's namespaces (plat::, guard::).

The table (written by cmake/layers.cmake) has one line per archive: its target, its file,
how it is checked (checked, api-only, above: a test's, whose names count but whose references
are not checked) and the targets it links, comma-separated."""
import subprocess
import sys

# The platform's own namespaces (the guardian's channel is guard::); the interface's names are
# global, or crt:: for the run-time.
PLATFORM_NAMESPACES = ("plat::", "guard::")

# Strong definitions only: an inline function or template is weak (W, V) in every archive
# that uses it, and says nothing of where it belongs.
STRONG = set("ABCDGRST")


def symbols(archive):
    out = subprocess.run(["nm", "-g", "-P", archive], check=True, capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(":"):
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            undefined.add(name)
        elif kind in STRONG:
            defined.add(name)
    return defined, undefined - defined


def demangled(names):
    names = sorted(names)
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True, text=True).stdout
    return dict(zip(names, out.splitlines()))


def main(table_path):
    table = []
    with open(table_path) as table_file:
        for line in table_file:
            if line.strip():
                target, path, how, links = (line.rstrip("\n").split("\t") + [""])[:4]
                table.append((target, path, how, set(filter(None, links.split(",")))))
    defined, undefined = {}, {}
    for target, path, _, _ in table:
        defined[target], undefined[target] = symbols(path)
    faults = []
    for target, _, how, links in table:
        if how == "above":
            continue
        allowed = links | {target}
        for name in sorted(undefined[target]):
            owners = {t for t in defined if name in defined[t]}
            if owners and not owners & allowed:
                faults.append((target, name, "defined only in " + ", ".join(sorted(owners)) + ", which it does not link"))
        if how == "api-only":
            for name, readable in demangled(undefined[target]).items():
                if any(space in readable for space in PLATFORM_NAMESPACES):
                    faults.append((target, name, "a name of the platform's own, past its interface"))
    if faults:
        names = demangled({name for _, name, _ in faults})
        for target, name, why in faults:
            print(f"{target} references {names.get(name, name)}: {why}")
        return 1
    print(f"{len(table)} archives, every reference within what each links")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
