#!/usr/bin/python3
"""The window on a slow disk: GNOME Files in list view with the Persian columns over a folder of
10,000 photos on a FUSE file system that adds 20 ms to each open and read (slow_fs.py; lookups and
listings answer at once), under Xvfb. A probe inside the file manager's process (stall_probe.py)
times the longest stall of the window's main loop while it opens the folder, scrolls to the end a
page at a time, leaves for the parent folder and comes back; with the extension and with the
baseline (the same columns offered, nothing read), interleaved, three runs each. Then the cost on
the caller's thread of asking 10,000 later cells of the queue and of cancelling them all.

  sudo /usr/bin/python3 bench/desktop/slow_disk.py [--runs 3] [--photos 10000]

Needs root (the FUSE mount and the file manager's private extension folders), Xvfb, dbus-daemon,
nautilus with python3-nautilus, python3-fuse, and the release library
(build/linux-release/bin/libpersianfields-desktop.so.1, or PERSIAN_FIELDS_DESKTOP_LIBRARY).
A measurement, not a test: it prints the numbers.
"""

import argparse
import ctypes
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
EXTENSION = os.path.join(ROOT, "integrations/filemanagers/persian_fields.py")
sys.path.insert(0, os.path.join(ROOT, "integrations/filemanagers/tests"))
sys.path.insert(0, os.path.join(ROOT, "integrations/filemanagers"))
import test_file_managers as session  # noqa: E402  (the real-host test's display, bus and isolation)

LIBRARY = os.environ.get("PERSIAN_FIELDS_DESKTOP_LIBRARY") or os.path.join(
    ROOT, "build/linux-release/bin/libpersianfields-desktop.so.1")

# The baseline: the same seven columns offered, every file completed at once with nothing read.
BASELINE = '''
from gi.repository import GObject, Nautilus
COLUMNS = %r
class Baseline(GObject.GObject, Nautilus.ColumnProvider, Nautilus.InfoProvider):
    def get_columns(self):
        return [Nautilus.Column(name=a, attribute=a, label=l, description=d) for a, l, d in COLUMNS]
    def update_file_info_full(self, provider, handle, closure, file):
        return Nautilus.OperationResult.COMPLETE
'''


def jpeg_taken_at(date_time):
    tiff = b"II*\0" + struct.pack("<I", 8)
    tiff += struct.pack("<HHHIII", 1, 0x8769, 4, 1, 26, 0)
    tiff += struct.pack("<HHHIII", 1, 0x9003, 2, 20, 44, 0)
    tiff += date_time.encode("ascii") + b"\0"
    app1 = b"Exif\0\0" + tiff
    return b"\xff\xd8\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + b"\xff\xd9"


def wait_until(what, seconds, check):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return
        time.sleep(0.2)
    raise SystemExit("gave up waiting for " + what)


class Session:
    """A display, a bus and GNOME Files in a private mount namespace, each process ended by id."""

    def __init__(self, scratch, extensions):
        self.processes = []
        self.log = open(os.path.join(scratch, "session.log"), "ab")
        home = os.path.join(scratch, "home")
        runtime = os.path.join(scratch, "runtime")
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        data = os.path.join(scratch, "data")
        if not os.path.isdir(data):
            session.private_data(data)
        self.env = {
            "PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime,
            "XDG_DATA_HOME": os.path.join(home, ".local/share"), "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_DATA_DIRS": data,
            "XDG_CONFIG_DIRS": os.path.join(scratch, "config-dirs"), "GSETTINGS_BACKEND": "keyfile",
            "LANG": "C.UTF-8", "GSK_RENDERER": "cairo", "GDK_BACKEND": "x11", "PYTHONDONTWRITEBYTECODE": "1",
            "PERSIAN_FIELDS_DESKTOP_LIBRARY": LIBRARY, "NO_AT_BRIDGE": "1",
        }
        user = os.path.join(home, ".local/share/nautilus-python/extensions")
        shutil.rmtree(user, ignore_errors=True)
        os.makedirs(user)
        for name, source in extensions.items():
            shutil.copy(source, os.path.join(user, name))
        self.empty = os.path.join(scratch, "empty")
        os.makedirs(self.empty, exist_ok=True)

    def start(self, arguments, **options):
        process = subprocess.Popen(arguments, env=self.env, stdin=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def run(self, folder, result, timeout):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                   pass_fds=(write,), stdout=self.log, stderr=self.log)
        os.close(write)
        display = os.read(read, 16).decode().strip()
        os.close(read)
        self.env["DISPLAY"] = ":" + display
        # The display answers once its socket is there (a display just ended may still hold it).
        wait_until("the display", 30, lambda: os.path.exists("/tmp/.X11-unix/X" + display))
        time.sleep(2)
        config = os.path.join(os.path.dirname(self.empty), "bus.conf")
        with open(config, "w") as file:
            file.write(session.BUS_CONFIG % {"dir": os.path.dirname(self.empty), "services": self.empty})
        bus = self.start(["dbus-daemon", "--config-file", config, "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=self.log)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        bus.stdout.close()
        for schema, key, value in session.MANAGERS["gnome-files"].settings:
            subprocess.run(["gsettings", "set", schema, key, value], env=self.env, check=True)
        self.env["PF_STALL_LOG"] = result
        mounts = ["%s=%s" % (target, self.empty) for target in
                  ("/usr/share/nautilus-python/extensions",) if os.path.isdir(target)]
        self.start(["unshare", "--mount", "--propagation", "private", "sh", "-c", session.ISOLATE, "sh"] + mounts
                   + ["--", "nautilus", "--new-window", folder], stdout=self.log, stderr=self.log)
        try:
            wait_until("the probe's result", timeout, lambda: os.path.exists(result))
        except SystemExit:
            self.log.flush()
            with open(self.log.name, errors="replace") as file:
                sys.stderr.write(file.read()[-3000:])
            raise
        with open(result) as file:
            return json.load(file)

    def end(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []


def cancel_cost(folder, count):
    """CPU seconds of the caller's thread to ask `count` dates taken of the slow folder through the
    extension's reader, and to cancel them all (the worker still in its first reads)."""
    import persian_fields
    library, _ = persian_fields.load_library([LIBRARY])
    reader = persian_fields.TakenReader(library, False)
    names = sorted(os.listdir(folder))[:count]
    paths = [os.fsencode(os.path.join(folder, name)) for name in names]
    began = time.thread_time()
    tickets = [reader.request(path, lambda cells: None, persian_fields.ASK_TAKEN | persian_fields.ASK_TWIN)
               for path in paths]
    asked = time.thread_time() - began
    began = time.thread_time()
    for ticket in tickets:
        reader.cancel(ticket)
    cancelled = time.thread_time() - began
    return asked, cancelled


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--photos", type=int, default=10000)
    parser.add_argument("--cancel-only", action="store_true", help="only the cost of asking and cancelling")
    arguments = parser.parse_args()
    if not os.path.isfile(LIBRARY):
        raise SystemExit("no library at " + LIBRARY)
    scratch = tempfile.mkdtemp(prefix="pf-slow-disk-")
    backing, mount = os.path.join(scratch, "backing"), os.path.join(scratch, "slow")
    photos = os.path.join(backing, "photos")
    os.makedirs(photos)
    os.makedirs(mount)
    photo = jpeg_taken_at("2021:07:01 10:00:05") + b"\0" * 8000  # a photo's first bytes and more
    for i in range(arguments.photos):
        with open(os.path.join(photos, "IMG_%05d.JPG" % i), "wb") as file:
            file.write(photo)
    fs = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "slow_fs.py"), backing, mount])
    try:
        wait_until("the slow mount", 30, lambda: os.path.ismount(mount))
        import persian_fields
        baseline = os.path.join(scratch, "baseline.py")
        with open(baseline, "w") as file:
            file.write(BASELINE % ([(c.attribute, c.label, c.description) for c in persian_fields.COLUMNS],))
        variants = {
            "extension": {"persian_fields.py": EXTENSION, "stall_probe.py": os.path.join(HERE, "stall_probe.py")},
            "baseline": {"baseline.py": baseline, "stall_probe.py": os.path.join(HERE, "stall_probe.py")},
        }
        results = {name: [] for name in variants}
        for run in range(0 if arguments.cancel_only else arguments.runs):
            for name, extensions in variants.items():
                run_scratch = os.path.join(scratch, "%s-%d" % (name, run))
                os.makedirs(run_scratch)
                current = Session(run_scratch, extensions)
                try:
                    stalls = current.run(os.path.join(mount, "photos"), os.path.join(run_scratch, "stalls.json"), 150)
                finally:
                    current.end()
                results[name].append(stalls)
                print("run %d %-9s longest stall (ms): %s" % (run + 1, name, json.dumps(stalls)), flush=True)
        print()
        for phase in next(iter(results["extension"]), ()):
            worst = {name: max(run[phase] for run in runs) for name, runs in results.items()}
            print("%-22s extension %7.1f ms  baseline %7.1f ms  difference %+7.1f ms" % (
                phase, worst["extension"], worst["baseline"], worst["extension"] - worst["baseline"]))
        asked, cancelled = cancel_cost(os.path.join(mount, "photos"), arguments.photos)
        print("\n%d asks on the caller's thread: %.3f s CPU; cancelling them all: %.3f s CPU (%.2fx)" % (
            arguments.photos, asked, cancelled, cancelled / asked if asked else 0))
    finally:
        subprocess.run(["fusermount3", "-u", "-z", mount], check=False)  # the reader's thread may still hold a file
        fs.wait(timeout=30)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
