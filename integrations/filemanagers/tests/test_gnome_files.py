"""GNOME Files itself shows the columns: a real-host test.

GNOME Files starts on a virtual X display (Xvfb), with a D-Bus session bus of its own, a fresh
home, and the extension of this source tree (through XDG_DATA_HOME) over the built library. It
opens a folder of photos and a text with known stamps in its list view with the six columns shown
(gsettings default-visible-columns, in a keyfile of the fresh home). The test reads the cells
back from the accessibility tree (AT-SPI), waiting until they are filled, takes a screenshot, and
ends every process it started. It does so in English and in Persian (fa_IR.UTF-8: Persian labels,
digits and yes/no, and GNOME Files laid out right to left).

  PERSIAN_FIELDS_LIBRARY=build/linux-release/bin/libpersianfields.so \
      /usr/bin/python3 -m unittest discover -s integrations/filemanagers/tests -p 'test_gnome_files.py'

Needs Xvfb, dbus-daemon, nautilus with python3-nautilus, gir1.2-atspi-2.0 and ImageMagick's
import (the desktop group of tools/test installs them). Without them the test is skipped, unless
PF_DESKTOP_REQUIRED=1, which makes that a failure. PF_DESKTOP_SCREENSHOTS names a folder
for the screenshots, gnome-files.png and gnome-files-fa.png (else they go with the scratch folder).
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
MODULE = os.path.join(os.path.dirname(HERE), "persian_fields.py")
LIBRARY = os.environ.get("PERSIAN_FIELDS_LIBRARY", "")
PYTHON = "/usr/bin/python3"
TOOLS = ("Xvfb", "dbus-daemon", "nautilus", "gsettings", "import")

WINDOW = (1560, 520)
COLUMNS = ["persian_write", "persian_creation", "persian_access", "persian_month", "persian_weekday", "persian_raw"]
LABELS = ["Modified (Solar Hijri)", "Created (Solar Hijri)", "Accessed (Solar Hijri)", "Month created (Persian)",
          "Weekday created (Persian)", "JPG+RAW present"]

PERSIAN_LABELS = ["تاریخ تغییر", "تاریخ ایجاد", "تاریخ دسترسی", "ماه ایجاد", "روز ایجاد", "JPG+RAW موجود"]
PERSIAN_DIGITS = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")

# The fixture: name, last write in Tehran time, the cell of the last write, the cell of
# "JPG+RAW present".
FIXTURE = [
    ("IMG_1001.CR2", "2025-03-20 23:59:00", "1403/12/30 23:59", "yes"),
    ("IMG_1001.JPG", "2025-03-21 09:30:15", "1404/01/01 09:30", "yes"),
    ("IMG_1002.JPG", "2026-09-22 17:45:00", "1405/06/31 17:45", "no"),
    ("notes.txt", "2024-12-21 08:05:00", "1403/10/01 08:05", ""),
]

# A session bus that starts nothing but the accessibility bus: no search indexer, portals or
# virtual file systems, which the test does not need and a small machine should not pay for.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%(dir)s</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%(services)s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def read_table():
    """Prints GNOME Files' list as JSON: {"headers": [...], "rows": [[name, cell, ...], ...]}, read
    from the accessibility tree; run in a process of its own with the session's environment."""
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    def children(node):
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                yield child

    def texts(node):
        """The texts of the labels under `node`, depth first."""
        found = []
        if node.get_role() == Atspi.Role.LABEL:
            found.append(Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node)))
        for child in children(node):
            found.extend(texts(child))
        return found

    def find(node, role, depth=0):
        if node.get_role() == role:
            yield node
        if depth < 60:
            for child in children(node):
                yield from find(child, role, depth + 1)

    headers, rows = [], []
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() != "org.gnome.Nautilus":
            continue
        for view in find(app, Atspi.Role.TREE_TABLE):
            for row in find(view, Atspi.Role.TABLE_ROW):
                cells = [cell for cell in children(row) if cell.get_role() == Atspi.Role.TABLE_CELL]
                if cells:
                    rows.append([" ".join(t for t in texts(cell) if t) for cell in cells])
                elif not headers:
                    headers = [" ".join(texts(title)) for title in children(row)]
    print(json.dumps({"headers": headers, "rows": rows}))


def marked_processes(token):
    """The ids of the processes whose environment carries `token`: everything this test started,
    and everything those started in turn."""
    found = []
    needle = ("PF_DESKTOP_TEST=" + token).encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as file:
                if needle in file.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            pass
    return found


def wait_for(what, seconds, check, interval=0.5, last_seen=lambda: None):
    """Polls `check` until it gives something true; fails after `seconds`, saying what
    `last_seen` gives then."""
    deadline = time.monotonic() + seconds
    while True:
        answer = check()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise AssertionError("waited %d s for %s; last seen: %s" % (seconds, what, last_seen()))
        time.sleep(interval)


def missing_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if not os.path.isfile(LIBRARY):
        missing.append("the library (PERSIAN_FIELDS_LIBRARY)")
    probe = "import gi; gi.require_version('Atspi', '2.0'); gi.require_version('Nautilus', '4.0')"
    if subprocess.run([PYTHON, "-c", probe], capture_output=True).returncode != 0:
        missing.append("gir1.2-atspi-2.0 or python3-nautilus")
    return missing


MISSING = missing_tools()
REQUIRED = os.environ.get("PF_DESKTOP_REQUIRED") == "1"
PERSIAN = "fa_IR.utf8" in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split() or REQUIRED


@unittest.skipIf(MISSING and not REQUIRED, "missing: %s" % ", ".join(MISSING))
class GnomeFilesTest(unittest.TestCase):
    def setUp(self):
        self.assertFalse(MISSING, "missing: %s" % ", ".join(MISSING))
        self.token = uuid.uuid4().hex
        self.scratch = tempfile.mkdtemp(prefix="pf-gnome-files-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.addCleanup(self.end_everything)
        self.log = open(os.path.join(self.scratch, "session.log"), "wb")
        self.addCleanup(self.log.close)

        home = os.path.join(self.scratch, "home")
        runtime = os.path.join(self.scratch, "runtime")
        extensions = os.path.join(home, ".local/share/nautilus-python/extensions")
        os.makedirs(extensions)
        os.makedirs(runtime, mode=0o700)
        os.symlink(MODULE, os.path.join(extensions, "persian_fields.py"))

        self.folder = os.path.join(self.scratch, "photos")
        os.mkdir(self.folder)
        os.environ["TZ"] = "Asia/Tehran"
        time.tzset()
        for name, write, _, _ in FIXTURE:
            path = os.path.join(self.folder, name)
            with open(path, "wb"):
                pass
            seconds = time.mktime(time.strptime(write, "%Y-%m-%d %H:%M:%S"))
            os.utime(path, (seconds, seconds))

        self.env = {
            "PATH": "/usr/sbin:/usr/bin:/sbin:/bin",
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "GSETTINGS_BACKEND": "keyfile",
            "LANG": "C.UTF-8",
            "TZ": "Asia/Tehran",
            "GSK_RENDERER": "cairo",
            "GDK_BACKEND": "x11",
            "PERSIAN_FIELDS_LIBRARY": LIBRARY,
            "PF_DESKTOP_TEST": self.token,
        }
        self.started = []

    def start(self, arguments, **options):
        process = subprocess.Popen(arguments, env=self.env, stdin=subprocess.DEVNULL, **options)
        self.started.append(process)
        return process

    def end_everything(self):
        """Ends every process the test started, and all they started, each by its id."""
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            for pid in marked_processes(self.token):
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                wait_for("the session's processes to end", grace, lambda: not marked_processes(self.token), 0.2)
            except AssertionError:
                continue
            break
        left = marked_processes(self.token)
        self.assertEqual(left, [], "processes left running")

    def show_folder(self, language, labels, screenshot_name):
        """Starts the display, the bus and GNOME Files in `language` on the fixture folder; waits
        until the list shows `labels` after the name and a last write for every file; takes the
        screenshot; gives the cells by file name, in the order of COLUMNS."""
        self.env["LANG"] = language
        display_pipe = os.pipe()
        self.start(["Xvfb", "-displayfd", str(display_pipe[1]), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                   pass_fds=(display_pipe[1],), stdout=self.log, stderr=self.log)
        os.close(display_pipe[1])
        with os.fdopen(display_pipe[0]) as pipe:
            display = pipe.readline().strip()
        self.assertTrue(display.isdigit(), "Xvfb gave no display")
        self.env["DISPLAY"] = ":" + display

        services = os.path.join(self.scratch, "services")
        os.mkdir(services)
        shutil.copy("/usr/share/dbus-1/services/org.a11y.Bus.service", services)
        config = os.path.join(self.scratch, "bus.conf")
        with open(config, "w") as file:
            file.write(BUS_CONFIG % {"dir": self.scratch, "services": services})
        bus = self.start(["dbus-daemon", "--config-file", config, "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=self.log)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        bus.stdout.close()
        self.assertTrue(self.env["DBUS_SESSION_BUS_ADDRESS"], "dbus-daemon gave no address")

        for schema, key, value in [
            ("org.gnome.nautilus.preferences", "default-folder-viewer", "list-view"),
            ("org.gnome.nautilus.preferences", "show-image-thumbnails", "never"),
            ("org.gnome.nautilus.list-view", "default-visible-columns", repr(["name"] + COLUMNS)),
            ("org.gnome.nautilus.list-view", "default-column-order", repr(["name"] + COLUMNS + ["size", "type"])),
            ("org.gnome.nautilus.window-state", "initial-size", repr(WINDOW)),
        ]:
            subprocess.run(["gsettings", "set", schema, key, value], env=self.env, check=True)

        nautilus = self.start(["nautilus", "--new-window", self.folder], stdout=self.log, stderr=self.log)

        seen = {"out": "", "error": ""}

        def table():
            self.assertIsNone(nautilus.poll(), "GNOME Files ended early; see " + self.log.name)
            try:
                reader = subprocess.run([PYTHON, __file__, "--read-table"], env=self.env, capture_output=True,
                                        timeout=60)
            except subprocess.TimeoutExpired:
                seen["error"] = "reading the accessibility tree took over 60 s"
                return None  # a slow read while GNOME Files starts: asked again
            seen["out"], seen["error"] = reader.stdout.decode(errors="replace"), reader.stderr.decode(errors="replace")
            try:
                listed = json.loads(reader.stdout)
            except ValueError:
                return None
            rows = {row[0]: row[1:] for row in listed["rows"] if row}
            # Filled: every fixture file is listed and has its last write.
            if listed["headers"][1:] == labels and all(rows.get(name, [""])[0] for name, *_ in FIXTURE):
                return rows
            return None

        rows = wait_for("GNOME Files to list the folder with the Persian columns", 120, table, 1,
                        lambda: "%(out)s %(error)s" % seen)

        folder = os.environ.get("PF_DESKTOP_SCREENSHOTS") or self.scratch
        screenshot = os.path.join(folder, screenshot_name)
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root",
                        "-crop", "%dx%d+0+0" % WINDOW, "+repage", screenshot], env=self.env, check=True)
        self.assertGreater(os.path.getsize(screenshot), 10000)

        # Nothing of the extension in GNOME Files' log: no traceback, no message of a missing library.
        self.log.flush()
        with open(self.log.name, encoding="utf-8", errors="replace") as file:
            log = file.read()
        self.assertNotIn("Traceback", log)
        self.assertNotIn("persian-fields", log)
        return {name: dict(zip(COLUMNS, cells)) for name, cells in rows.items()}

    def test_english(self):
        rows = self.show_folder("C.UTF-8", LABELS, "gnome-files.png")
        for name, _, write, raw in FIXTURE:
            with self.subTest(name):
                cells = rows[name]
                self.assertEqual(cells["persian_write"], write)
                self.assertEqual(cells["persian_raw"], raw)
                for stamp in ("persian_creation", "persian_access"):
                    self.assertRegex(cells[stamp], r"^1[34]\d\d/\d\d/\d\d \d\d:\d\d$")
                # The creation names: Persian letters (which ones is the unit tests' part).
                for name_column in ("persian_month", "persian_weekday"):
                    self.assertRegex(cells[name_column], "^[\u0600-\u06ff\u200c ]+$")

    @unittest.skipUnless(PERSIAN, "no fa_IR.UTF-8 locale (localedef -i fa_IR -f UTF-8 fa_IR.UTF-8 makes it)")
    def test_persian(self):
        rows = self.show_folder("fa_IR.UTF-8", PERSIAN_LABELS, "gnome-files-fa.png")
        words = {"yes": "بله", "no": "خیر", "": ""}
        for name, _, write, raw in FIXTURE:
            with self.subTest(name):
                cells = rows[name]
                self.assertEqual(cells["persian_write"], write.translate(PERSIAN_DIGITS))
                self.assertEqual(cells["persian_raw"], words[raw])
                for stamp in ("persian_creation", "persian_access"):
                    self.assertRegex(cells[stamp], "^[۰-۹]{4}/[۰-۹]{2}/[۰-۹]{2} [۰-۹]{2}:[۰-۹]{2}$")


if __name__ == "__main__":
    if sys.argv[1:] == ["--read-table"]:
        read_table()
    else:
        unittest.main()
