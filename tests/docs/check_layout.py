#!/usr/bin/env python3
"""The layout table of docs/developing.md names every room of the room table, and no other.

   check_layout.py SOURCE_DIR   (CTest's documentation_layout)

The rooms are those of src/rooms.cmake (PF_ROOMS, each in src/<room>/), with `interface` in
include/ and `host` in tools/host/. The layout table is the first table under the heading
"Layout" of docs/developing.md; its first column holds paths in code spans. Every room must have
a row whose first column names its folder (or a file in it), and a row that names a folder
src/<name>/ must name a room. Prints each miss; exit status 1 when there is one.
"""
import os
import re
import sys


def rooms(root):
    """The room table's rooms, each with its folder."""
    text = open(os.path.join(root, "src", "rooms.cmake"), encoding="utf-8").read()
    text = re.sub(r"#[^\n]*", "", text)
    match = re.search(r"set\(\s*PF_ROOMS\s+([^)]*)\)", text)
    if not match:
        raise SystemExit("src/rooms.cmake: no set(PF_ROOMS ...)")
    folders = {name: "src/%s/" % name for name in match.group(1).split()}
    folders["interface"] = "include/"
    folders["host"] = "tools/host/"
    return folders


def layout_paths(root):
    """(line number, path) of each path in the first column of the layout table."""
    lines = open(os.path.join(root, "docs", "developing.md"), encoding="utf-8").read().split("\n")
    start = next((k for k, line in enumerate(lines) if re.match(r"^#+\s+Layout\s*$", line)), None)
    if start is None:
        raise SystemExit("docs/developing.md: no Layout heading")
    paths, in_table = [], False
    for number, line in enumerate(lines[start + 1:], start + 2):
        if line.startswith("|"):
            in_table = True
            first = line.split("|")[1]
            paths += [(number, path) for path in re.findall(r"`([^`]+)`", first)]
        elif in_table or line.startswith("#"):
            break
    return paths


def main():
    root = os.path.abspath(sys.argv[1])
    folders = rooms(root)
    paths = layout_paths(root)
    misses = []
    for room, folder in sorted(folders.items()):
        if not any(path.startswith(folder) for _, path in paths):
            misses.append("docs/developing.md: the layout table has no row for the room %s (%s)"
                          % (room, folder))
    known = set(folders.values())
    for number, path in paths:
        match = re.match(r"^(src/[^/]+/)", path)
        if match and match.group(1) not in known:
            misses.append("docs/developing.md:%d: %s names no room of src/rooms.cmake"
                          % (number, match.group(1)))
    for miss in misses:
        print(miss)
    print("%d rooms, %d paths in the layout table, %d misses" % (len(folders), len(paths), len(misses)))
    return 1 if misses else 0


if __name__ == "__main__":
    sys.exit(main())
