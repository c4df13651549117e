#!/usr/bin/env python3
"""Re-docks every diagram of a folder and prints a report.

    PYTHONPATH=<prefix>/lib/python3/dist-packages python3 redock_folder.py examples/

Each scenario (.dock) and diagram file (.drawio, .drawio.svg, .xml, .graphml, imported first)
runs in a fresh host; the report gives, per file, its views with the number of symbols, how many
are docked in a container, in the view, or nowhere, how many of a diagram file's symbols the
module docks in another parent than the file's, and the deepest nesting, then whether the
file's own expectations held.
"""

import pathlib
import sys

import veldock


SUFFIXES = (".dock", ".drawio", ".drawio.svg", ".xml", ".graphml")


def describe(view):
    symbols = view["symbols"]
    in_view = sum(1 for s in symbols if s["father"] == view["name"])
    nowhere = sum(1 for s in symbols if s["father"] is None)
    moved = sum(1 for s in symbols
                if s.get("file_parent") and s["father"] != s["file_parent"])
    depth = max((s["depth"] for s in symbols), default=0)
    return (f"  {view['name']} ({view['type']}): {len(symbols)} symbols, "
            f"{len(symbols) - in_view - nowhere} in containers, {in_view} in the view, "
            f"{nowhere} docked nowhere, {moved} not in their file parent, depth {depth}")


def main(folder):
    files = sorted(p for p in pathlib.Path(folder).iterdir()
                   if p.is_file() and p.name.endswith(SUFFIXES))
    if not files:
        print(f"no scenario or diagram files in {folder}")
        return 2
    failed = 0
    for path in files:
        try:
            result = veldock.run_file(path)
        except veldock.Error as error:
            print(f"{path.name}: {error}")
            failed += 1
            continue
        status = "ok" if result.ok else f"{result.failures} failed, {result.errors} errors"
        print(f"{path.name}: {result.expectations} expectations, {status}")
        for view in result.snapshot["views"]:
            print(describe(view))
        failed += 0 if result.ok else 1
    print(f"{len(files)} diagrams, {failed} with problems")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
