"""Per-file cost of the file manager extension's columns, each beside its peer, in one run.

GNOME Files, Nemo and Caja ask an info provider for the cells of every file they list, on their
window's thread: the extension answers a row (every column but the date taken) with one call of
the desktop library. The date taken is read from a photo's first bytes on a worker thread. This
times, over one folder of 10,000 files (9,000 texts, 500 JPEG photos and their 500 raw
companions, made under a temporary folder), each as the best of several passes in turn:

  os.stat            a bare os.stat of every file: the row's peer (the goal 1.5x)
  row                the cells of every column but the later ones, from the path (the window's
                     call: one lookup; "JPG+RAW present" of a JPEG or raw file is the queue's)
  update_file_info   what the file manager calls for a file that is no photo: the URI to a path,
                     the row, the attributes set (on a stand-in for the file object), through
                     GNOME Files' binding when it is installed
  library call       the library's row call alone, its answer unread

and, over 200 JPEG photos of 1 MiB each with a date taken (in the page cache, as in a folder
just listed):

  open + 64 KiB      opening the photo and reading its first 64 KiB: the date taken's peer (at most 1x)
  date taken         the text of the date taken, as the worker makes it

It prints microseconds per file and the ratio to the peer, the best and the median of interleaved
rounds, CPU time of this thread beside wall time.

  /usr/bin/python3 bench/desktop/columns_bench.py [--library PATH] [--files N] [--passes N]

The library is build/linux-release/bin/libpersianfields-desktop.so.1 unless --library names another.
"""

import argparse
import os
import shutil
import struct
import sys
import tempfile
import statistics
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
    """The file manager's file object as the provider uses it: its URI, its type, and the
    attributes it keeps."""

    __slots__ = ("uri", "attributes")

    def __init__(self, uri):
        self.uri = uri
        self.attributes = {}

    def get_uri(self):
        return self.uri

    def get_mime_type(self):
        return "text/plain"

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


def jpeg_taken_at(date_time, size):
    """A JPEG of `size` bytes whose Exif segment holds DateTimeOriginal, the rest of it filler."""
    tiff = b"II*\0" + struct.pack("<I", 8)
    tiff += struct.pack("<HHHIII", 1, 0x8769, 4, 1, 26, 0)
    tiff += struct.pack("<HHHIII", 1, 0x9003, 2, 20, 44, 0)
    tiff += date_time.encode("ascii") + b"\0"
    app1 = b"Exif\0\0" + tiff
    head = b"\xff\xd8\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1
    return head + bytes(size - len(head) - 2) + b"\xff\xd9"


def rounds_of(passes, works):
    """The wall and CPU times of each work over `passes` interleaved rounds: every round runs all
    works in turn, so that a busy moment of the machine falls on all of them alike."""
    times = [([], []) for _ in works]
    for _ in range(passes):
        for i, work in enumerate(works):
            wall, cpu = time.perf_counter(), time.thread_time()
            work()
            times[i][0].append(time.perf_counter() - wall)
            times[i][1].append(time.thread_time() - cpu)
    return times


KEYS = (("CPU", "best"), ("CPU", "median"), ("wall", "best"), ("wall", "median"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--library", default=os.path.join(root, "build/linux-release/bin/libpersianfields-desktop.so.1"))
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--photos", type=int, default=200)
    parser.add_argument("--passes", type=int, default=11)
    args = parser.parse_args()

    columns = persian_fields.open_columns(candidates=[args.library])
    if columns is None:
        return 1
    persian_fields._shared[:] = [columns]
    provider = persian_fields.PersianColumnsProvider() if persian_fields.Host else None
    reader = persian_fields.TakenReader(columns.library, False, None)

    scratch = tempfile.mkdtemp(prefix="pf-columns-bench-")
    try:
        paths = [os.fsencode(path) for path in make_folder(scratch, args.files)]
        files = [StandInFile("file://" + quote(path)) for path in paths]
        photo_folder = os.path.join(scratch, "photos")
        os.mkdir(photo_folder)
        photos = []
        for i in range(args.photos):
            photo = os.fsencode(os.path.join(photo_folder, "DSC_%04d.JPG" % i))
            with open(photo, "wb") as file:
                file.write(jpeg_taken_at("2021:07:01 10:00:00", 1 << 20))
            photos.append(photo)
        stat, cells, read_row, row = os.stat, columns.cells, columns._read_row, columns._row

        def bare_stat():
            for path in paths:
                stat(path)

        def all_rows():
            for path in paths:
                cells(path)

        def library_calls():
            for path in paths:
                read_row(path, len(path), row)

        def update_file_info():
            for file in files:
                provider.update_file_info_full(provider, None, None, file)

        def open_and_read():
            for photo in photos:
                with open(photo, "rb", buffering=0) as file:
                    file.read(65536)

        text = reader.text

        def dates_taken():
            for photo in photos:
                text(photo)

        all_rows()  # field 25's kept listing of the folder is made once, as in use
        open_and_read()  # the photos in the page cache
        sample = cells(paths[-1])
        taken = text(photos[0])
        works = [("os.stat", bare_stat), ("row", all_rows), ("update_file_info", update_file_info),
                 ("library call", library_calls), ("open + 64 KiB", open_and_read), ("date taken", dates_taken)]
        if provider is None:
            del works[2]
        times = rounds_of(args.passes, [work for _, work in works])
        per_file = {}  # name -> {(clock, statistic): microseconds per file}
        for (name, _), (walls, cpus) in zip(works, times):
            count = len(photos) if name in ("open + 64 KiB", "date taken") else len(paths)
            per_file[name] = {(clock, statistic): pick(values) / count * 1e6
                              for clock, values in (("CPU", cpus), ("wall", walls))
                              for statistic, pick in (("best", min), ("median", statistics.median))}

        print("%d interleaved rounds, %d files and %d photos of 1 MiB; a raw file's row: %s; a photo's date taken: %s"
              % (args.passes, len(paths), len(photos), " | ".join(sample.values()), taken))
        print("  %-18s %s" % ("us per file (x peer)", "   ".join("%s %s" % key for key in KEYS)))
        for name, peer in (("os.stat", "os.stat"), ("row", "os.stat"), ("update_file_info", "os.stat"),
                           ("library call", "os.stat"), ("open + 64 KiB", "open + 64 KiB"),
                           ("date taken", "open + 64 KiB")):
            if name in per_file:
                print("  %-18s %s   vs %s" % (name, "  ".join(
                    "%7.2f (%4.2fx)" % (per_file[name][key], per_file[name][key] / per_file[peer][key]) for key in KEYS),
                    peer))
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
