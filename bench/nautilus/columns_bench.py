"""Per-file cost of the file manager extension's columns, beside a bare os.stat of the same files.

GNOME Files, Nemo and Caja ask an info provider for the cells of every file they list, on their
main thread. This times that work for all six columns over one folder of 10,000 files (9,000
texts, 500 JPEG photos and their 500 raw companions, made under a temporary folder), and the same
folder's os.stat, each as the best of several passes, and prints microseconds per file and the
ratio:

  update_file_info   what the file manager calls: the URI to a path, every cell, the attributes
                     set (on a stand-in for the file object, whose calls cost a method call),
                     through GNOME Files' binding when it is installed
  cells              the cells alone, from a path
  library calls      the value calls alone that `cells` makes for a file whose names are
                     learned (three dates, three times, the three dates again, "JPG+RAW
                     present"), the answers unread
  10 x os.stat       as many bare os.stat calls: each value call looks the file up once
  cells, new dates   the cells with the learned weekday names forgotten before each file, as
                     when every file of the folder was created on a day of its own

  /usr/bin/python3 bench/nautilus/columns_bench.py [--library PATH] [--files N] [--passes N]

The library is build/linux-release/bin/libpersianfields.so unless --library names another.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time
from urllib.parse import quote

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(root, "integrations", "filemanagers"))
try:  # the provider is defined for a file manager's process: this one is named as GNOME Files
    from gi.repository import GLib

    GLib.set_prgname("org.gnome.Nautilus")
except ImportError:
    pass
import persian_fields  # noqa: E402


class StandInFile:
    """The file manager's file object as the provider uses it: its URI, and the attributes it keeps."""

    __slots__ = ("uri", "attributes")

    def __init__(self, uri):
        self.uri = uri
        self.attributes = {}

    def get_uri(self):
        return self.uri

    def add_string_attribute(self, name, value):
        self.attributes[name] = value


def make_folder(folder, count):
    paths = []
    photos = count // 20
    for i in range(count - 2 * photos):
        paths.append(os.path.join(folder, "note %05d.txt" % i))
    for i in range(photos):
        paths.append(os.path.join(folder, "IMG_%05d.JPG" % i))
        paths.append(os.path.join(folder, "IMG_%05d.CR2" % i))
    for path in paths:
        with open(path, "wb"):
            pass
    return paths


def best_of(passes, works):
    """The best time of each work over `passes` rounds; every round runs all works in turn, so
    that a busy moment of the machine falls on all of them alike."""
    best = [float("inf")] * len(works)
    for _ in range(passes):
        for i, work in enumerate(works):
            start = time.perf_counter()
            work()
            best[i] = min(best[i], time.perf_counter() - start)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--library", default=os.path.join(root, "build/linux-release/bin/libpersianfields.so"))
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--passes", type=int, default=5)
    args = parser.parse_args()

    columns = persian_fields.open_columns(candidates=[args.library])
    if columns is None:
        return 1
    persian_fields._shared[:] = [columns]
    provider = persian_fields.PersianColumnsProvider() if persian_fields.Host else None

    scratch = tempfile.mkdtemp(prefix="pf-columns-bench-")
    try:
        paths = make_folder(scratch, args.files)
        files = [StandInFile("file://" + quote(path)) for path in paths]
        stat = os.stat
        cells = columns.cells

        def bare_stat():
            for path in paths:
                stat(path)

        def ten_stats():
            for path in paths:
                stat(path), stat(path), stat(path), stat(path), stat(path)
                stat(path), stat(path), stat(path), stat(path), stat(path)

        def all_cells():
            for path in paths:
                cells(path)

        def all_cells_new_dates():
            weekdays = columns._weekday_names
            for path in paths:
                weekdays.clear()
                cells(path)

        get, buffer, capacity = columns._get, columns._buffer, 256
        calls = list(columns._fields[:6]) + [columns._fields[i] for i in (0, 2, 4, 8)]
        wides = [(path + "\0").encode("utf-16-le") for path in paths]

        def library_calls():
            for wide in wides:
                for field in calls:
                    get(wide, field, 0, buffer, capacity, 0)

        def update_file_info():
            for file in files:
                provider.update_file_info(file)

        all_cells()  # the library's folder snapshot and the learned names are made once, as in use
        sample = columns.cells(paths[-1])
        n = len(paths)
        works = [("os.stat", bare_stat), ("update_file_info", update_file_info), ("cells", all_cells),
                 ("library calls", library_calls), ("10 x os.stat", ten_stats),
                 ("cells, new dates", all_cells_new_dates)]
        if provider is None:
            del works[1]
        times = best_of(args.passes, [work for _, work in works])
        rows = [(name, seconds / n * 1e6) for (name, _), seconds in zip(works, times)]
        base = rows[0][1]

        print("%d files, best of %d passes; a raw file's row: %s" % (n, args.passes, " | ".join(sample)))
        for name, micros in rows:
            print("  %-18s %7.2f us per file   %5.2fx os.stat" % (name, micros, micros / base))
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
