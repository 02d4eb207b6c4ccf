"""GNOME Files, Nemo and Caja themselves show the columns: real-host tests.

Each file manager starts on a virtual X display (Xvfb), with a D-Bus session bus of its own and a
fresh home, and loads the extension of this source tree over the built library. It opens a
folder of photos and a text with known stamps in its list view with the seven columns shown (its
settings of visible columns, in a keyfile of the fresh home); one photo carries the date it was
taken, written by exiftool, which the taken column shows to the second once the library's thread has
read it, and a second photo whose name is not UTF-8. The test reads the cells back from
the accessibility tree (AT-SPI), waiting until they are filled, takes a screenshot, and ends every
process it started. It does so in English and in Persian (fa_IR.UTF-8: Persian labels, digits and
yes/no, and the list laid out right to left), and again with a second copy of the extension in
the file manager's system folder, as a user has who installed the package and unpacked the
archive too; and in Persian with the extension's settings (its schema compiled into a folder of
the test's own): Latin digits chosen before the start, the Dari month names while it runs.

Nothing installed on the machine takes part: the file manager runs in a mount namespace of its
own in which its system extension folder (/usr/share/*-python/extensions, where the bindings look
whatever XDG_DATA_DIRS says) is an empty folder of the test's, or holds the test's second copy;
XDG_DATA_DIRS names a private copy of the system data (links to /usr/share's entries) without any
extension folder, and HOME and the XDG folders are the test's. So an installed persian-fields
package, or an archive unpacked into /usr/local, changes nothing here.

  PERSIAN_FIELDS_DESKTOP_LIBRARY=build/linux-release/bin/libpersianfields-desktop.so.1 \
      /usr/bin/python3 -m unittest discover -s integrations/filemanagers/tests -p 'test_file_managers.py'

Needs Xvfb, dbus-daemon, unshare and mount (util-linux, run as root), the file managers with
their Python bindings (nautilus and python3-nautilus, nemo and nemo-python, caja and
python3-caja), gir1.2-atspi-2.0, ImageMagick's import and convert, and exiftool (the desktop
group of tools/test installs them). Without them a file manager's tests are skipped, unless PF_DESKTOP_REQUIRED=1,
which makes that a failure. PF_DESKTOP_SCREENSHOTS names a folder for the screenshots,
gnome-files.png, nemo.png, caja.png and their -fa.png twins (else they go with the scratch
folder).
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
LIBRARY = os.environ.get("PERSIAN_FIELDS_DESKTOP_LIBRARY", "")
PYTHON = "/usr/bin/python3"
TOOLS = ("Xvfb", "dbus-daemon", "gsettings", "glib-compile-schemas", "import", "convert", "exiftool", "unshare",
         "mount")

WINDOW = (1560, 520)
COLUMNS = ["persian_write", "persian_creation", "persian_access", "persian_month", "persian_weekday", "persian_raw",
           "persian_taken"]
LABELS = ["Modified (Solar Hijri)", "Created (Solar Hijri)", "Accessed (Solar Hijri)", "Month modified (Solar Hijri)",
          "Weekday modified (Persian)", "JPG+RAW present", "Taken (Solar Hijri)"]

PERSIAN_LABELS = ["تاریخ تغییر (شمسی)", "تاریخ ایجاد (شمسی)", "تاریخ دسترسی (شمسی)", "ماه تغییر (شمسی)",
                  "روز هفتهٔ تغییر (فارسی)", "JPG+RAW موجود", "تاریخ عکس‌برداری (شمسی)"]
PERSIAN_DIGITS = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")

# The fixture: name, last write in Tehran time, the cell of the last write, the cell of
# "JPG+RAW present", the cell of the date taken.
FIXTURE = [
    ("IMG_1001.CR2", "2025-03-20 23:59:00", "1403/12/30 23:59:00", "yes", ""),
    ("IMG_1001.JPG", "2025-03-21 09:30:15", "1404/01/01 09:30:15", "yes", ""),
    ("IMG_1002.JPG", "2026-09-22 17:45:00", "1405/06/31 17:45:00", "no", ""),
    ("notes.txt", "2024-12-21 08:05:00", "1403/10/01 08:05:00", "", ""),
    ("photo.jpg", "2024-12-21 08:05:00", "1403/10/01 08:05:00", "no", "1400/04/10 10:00:05"),
    # A name in the Windows Arabic code page (bytes E9 F3 D1 2E 6A 70 67), as archives made on
    # Windows leave them: a name like any other.
    (os.fsdecode(b"\xe9\xf3\xd1.jpg"), "2024-12-21 08:05:07", "1403/10/01 08:05:07", "no", "1400/04/10 10:00:05"),
]
# The photos' DateTimeOriginal, as their camera would write it.
TAKEN = "2021:07:01 10:00:05"


def by_fixture_name(rows):
    """The rows by fixture name: a name that is not UTF-8 is shown in the file manager's own way
    (escaped, or marked invalid), so it is the one row that no other fixture name takes."""
    names = [name for name, *_ in FIXTURE]
    unnamed = [name for name in names if name not in rows]
    others = [shown for shown in rows if shown not in names]
    if len(unnamed) == 1 and len(others) == 1:
        rows[unnamed[0]] = rows.pop(others[0])
    return rows

# The extension's settings: its schema, and the month names of each style by month number.
SCHEMA = os.path.join(os.path.dirname(HERE), "org.persian-fields.gschema.xml")
IRANIAN_MONTHS = ("فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور", "مهر", "آبان", "آذر", "دی", "بهمن",
                  "اسفند")
DARI_MONTHS = ("حمل", "ثور", "جوزا", "سرطان", "اسد", "سنبله", "میزان", "عقرب", "قوس", "جدی", "دلو", "حوت")


class Manager:
    """What differs between the three file managers: the program and how it is started on a
    folder, its binding (the extension folder's name and the namespace to probe), its settings,
    the names its accessibility tree gives it, and the screenshot's name."""

    def __init__(self, key, program, arguments, binding, namespace, schema, settings, names, screenshot):
        self.key, self.program, self.arguments = key, program, arguments
        self.binding, self.namespace = binding, namespace
        self.schema, self.settings, self.names, self.screenshot = schema, settings, names, screenshot


def columns_settings(schema):
    return [
        (schema + ".list-view", "default-visible-columns", repr(["name"] + COLUMNS)),
        (schema + ".list-view", "default-column-order", repr(["name"] + COLUMNS + ["size", "type"])),
    ]


MANAGERS = {
    "gnome-files": Manager(
        "gnome-files", "nautilus", ["--new-window"], "nautilus-python", ("Nautilus", "4.0"), "org.gnome.nautilus",
        [("org.gnome.nautilus.preferences", "default-folder-viewer", "list-view"),
         ("org.gnome.nautilus.preferences", "show-image-thumbnails", "never"),
         ("org.gnome.nautilus.window-state", "initial-size", repr(WINDOW))] + columns_settings("org.gnome.nautilus"),
        ("org.gnome.Nautilus",), "gnome-files"),
    "nemo": Manager(
        "nemo", "nemo", [], "nemo-python", ("Nemo", "3.0"), "org.nemo",
        [("org.nemo.preferences", "default-folder-viewer", "list-view"),
         ("org.nemo.preferences", "show-image-thumbnails", "never"),
         ("org.nemo.window-state", "geometry", "%dx%d+0+0" % WINDOW),
         ("org.nemo.window-state", "start-with-sidebar", "false")] + columns_settings("org.nemo"),
        ("nemo", "Nemo"), "nemo"),
    "caja": Manager(
        "caja", "caja", ["--no-desktop"], "caja-python", ("Caja", "2.0"), "org.mate.caja",
        [("org.mate.caja.preferences", "default-folder-viewer", "list-view"),
         ("org.mate.caja.preferences", "show-image-thumbnails", "never"),
         ("org.mate.caja.window-state", "geometry", "%dx%d+0+0" % WINDOW),
         ("org.mate.caja.window-state", "start-with-sidebar", "false")] + columns_settings("org.mate.caja"),
        ("caja", "Caja"), "caja"),
}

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

# Runs a command with each FOLDER=SOURCE pair before it SOURCE mounted over FOLDER; always under
# unshare --mount --propagation private, so that the mounts are the command's alone:
#   unshare --mount --propagation private sh -c ISOLATE sh FOLDER=SOURCE... -- COMMAND...
ISOLATE = r"""
set -e
while [ "$1" != "--" ]; do
  mount --bind "${1#*=}" "${1%%=*}"
  shift
done
shift
exec "$@"
"""


def read_table(names):
    """Prints the file manager's list as JSON: {"headers": [...], "rows": [[name, cell, ...], ...]},
    read from the accessibility tree of the application called one of `names`; run in a process
    of its own with the session's environment.

    GNOME Files (GTK 4) gives its list rows that hold cells; Nemo and Caja (GTK 3) give a tree
    table whose cells are read through its table interface."""
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    def children(node):
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                yield child

    def text_of(node):
        try:
            return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
        except Exception:
            return ""

    def cell_text(cell):
        """A GTK 3 cell's text: its own, or its parts' (the name column's icon and name)."""
        own = cell.get_name() or text_of(cell)
        if own:
            return own
        return " ".join(t for t in (cell_text(part) for part in children(cell)) if t)

    def texts(node):
        """The texts of the labels under `node`, depth first."""
        found = []
        if node.get_role() == Atspi.Role.LABEL:
            found.append(text_of(node))
        for child in children(node):
            found.extend(texts(child))
        return found

    def find(node, roles, depth=0):
        if node.get_role() in roles:
            yield node
            return
        if depth < 60:
            for child in children(node):
                yield from find(child, roles, depth + 1)

    headers, rows = [], []
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() not in names:
            continue
        for view in find(app, (Atspi.Role.TREE_TABLE, Atspi.Role.TABLE)):
            if any(child.get_role() == Atspi.Role.TABLE_ROW for child in children(view)):
                for row in find(view, (Atspi.Role.TABLE_ROW,)):
                    cells = [cell for cell in children(row) if cell.get_role() == Atspi.Role.TABLE_CELL]
                    if cells:
                        rows.append([" ".join(t for t in texts(cell) if t) for cell in cells])
                    elif not headers:
                        headers = [" ".join(texts(title)) for title in children(row)]
                continue
            table = view
            columns = Atspi.Table.get_n_columns(table)
            names_of = []
            for column in range(columns):
                header = Atspi.Table.get_column_header(table, column)
                names_of.append(header.get_name() if header is not None else "")
            # Columns without a header are the icon's; the list starts at the name.
            shown = [column for column in range(columns) if names_of[column]]
            if shown and not headers:
                headers = [names_of[column] for column in shown]
            for row in range(Atspi.Table.get_n_rows(table)):
                cells = []
                for column in shown:
                    cell = Atspi.Table.get_accessible_at(table, row, column)
                    cells.append(cell_text(cell) if cell is not None else "")
                rows.append(cells)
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
        missing.append("the library (PERSIAN_FIELDS_DESKTOP_LIBRARY)")
    probe = "import gi; gi.require_version('Atspi', '2.0')"
    if subprocess.run([PYTHON, "-c", probe], capture_output=True).returncode != 0:
        missing.append("gir1.2-atspi-2.0")
    if os.geteuid() != 0:
        missing.append("root, to mount the test's extension folders")
    elif subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode != 0:
        missing.append("a mount namespace (unshare --mount was refused)")
    return missing


def missing_manager(manager):
    """What this machine lacks to start `manager` with the extension; empty when nothing."""
    missing = []
    if shutil.which(manager.program) is None:
        missing.append(manager.program)
    probe = "import gi; gi.require_version(%r, %r)" % manager.namespace
    if subprocess.run([PYTHON, "-c", probe], capture_output=True).returncode != 0:
        missing.append("the %s binding" % manager.binding)
    if not os.path.isdir("/usr/share/%s/extensions" % manager.binding):
        missing.append("/usr/share/%s/extensions" % manager.binding)
    return missing


MISSING = missing_tools()
REQUIRED = os.environ.get("PF_DESKTOP_REQUIRED") == "1"
PERSIAN = "fa_IR.utf8" in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split() or REQUIRED


def private_data(folder):
    """A private copy of the system data for XDG_DATA_DIRS: a link to every entry of /usr/share
    but the three bindings' folders, which are left out, so that no extension installed there is
    found through it."""
    os.makedirs(folder)
    for entry in os.listdir("/usr/share"):
        if entry not in ("nautilus-python", "nemo-python", "caja-python"):
            os.symlink(os.path.join("/usr/share", entry), os.path.join(folder, entry))


@unittest.skipIf(MISSING and not REQUIRED, "missing: %s" % ", ".join(MISSING))
class FileManagerTest(unittest.TestCase):
    def setUp(self):
        self.assertFalse(MISSING, "missing: %s" % ", ".join(MISSING))
        self.token = uuid.uuid4().hex
        self.scratch = tempfile.mkdtemp(prefix="pf-file-managers-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.addCleanup(self.end_everything)
        self.log = open(os.path.join(self.scratch, "session.log"), "wb")
        self.addCleanup(self.log.close)

        self.home = os.path.join(self.scratch, "home")
        runtime = os.path.join(self.scratch, "runtime")
        os.makedirs(self.home)
        os.makedirs(runtime, mode=0o700)
        data = os.path.join(self.scratch, "data")
        private_data(data)

        self.folder = os.path.join(self.scratch, "photos")
        os.mkdir(self.folder)
        os.environ["TZ"] = "Asia/Tehran"
        time.tzset()
        for name, write, _, _, taken in FIXTURE:
            path = os.path.join(self.folder, name)
            if taken:  # a small JPEG, then the date taken written into it by exiftool
                subprocess.run(["convert", "-size", "32x32", "xc:teal", path], check=True)
                subprocess.run(["exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=" + TAKEN, path],
                               check=True)
            else:
                with open(path, "wb"):
                    pass
            seconds = time.mktime(time.strptime(write, "%Y-%m-%d %H:%M:%S"))
            os.utime(path, (seconds, seconds))

        self.env = {
            "PATH": "/usr/sbin:/usr/bin:/sbin:/bin",
            "HOME": self.home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_DIRS": data,
            "XDG_CONFIG_DIRS": os.path.join(self.scratch, "config-dirs"),
            "GSETTINGS_BACKEND": "keyfile",
            "LANG": "C.UTF-8",
            "TZ": "Asia/Tehran",
            "GSK_RENDERER": "cairo",
            "GDK_BACKEND": "x11",
            "NO_AT_BRIDGE": "0",
            "PYTHONDONTWRITEBYTECODE": "1",
            "PERSIAN_FIELDS_DESKTOP_LIBRARY": LIBRARY,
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

    def install(self, manager, second_copy):
        """The extension of this tree in the user's folder of `manager`'s binding; the mounts that
        make its system folder the test's: empty, or with a second copy (a file of its own, as
        the package installs it). The other bindings' system folders are emptied too."""
        extensions = os.path.join(self.home, ".local/share", manager.binding, "extensions")
        os.makedirs(extensions)
        os.symlink(MODULE, os.path.join(extensions, "persian_fields.py"))
        mounts = []
        for binding in ("nautilus-python", "nemo-python", "caja-python"):
            target = "/usr/share/%s/extensions" % binding
            if not os.path.isdir(target):
                continue
            system = os.path.join(self.scratch, "system", binding)
            os.makedirs(system)
            if binding == manager.binding and second_copy:
                shutil.copy(MODULE, os.path.join(system, "persian_fields.py"))
            mounts.append("%s=%s" % (target, system))
        return ["unshare", "--mount", "--propagation", "private", "sh", "-c", ISOLATE, "sh"] + mounts + ["--"]

    def show_folder(self, manager, language, labels, second_copy=False, screenshot_suffix=""):
        """Starts the display, the bus and `manager` in `language` on the fixture folder; waits
        until the list shows `labels` after the name and a last write for every file; takes the
        screenshot; gives the cells by file name, in the order of COLUMNS."""
        missing = missing_manager(manager)
        if missing:
            if REQUIRED:
                self.fail("missing: %s" % ", ".join(missing))
            self.skipTest("missing: %s" % ", ".join(missing))
        isolate = self.install(manager, second_copy)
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

        for schema, key, value in manager.settings:
            subprocess.run(["gsettings", "set", schema, key, value], env=self.env, check=True)

        process = self.start(isolate + [manager.program] + manager.arguments + [self.folder],
                             stdout=self.log, stderr=self.log)

        seen = {"out": "", "error": ""}

        def table():
            self.assertIsNone(process.poll(), "%s ended early; see %s" % (manager.program, self.log.name))
            try:
                reader = subprocess.run([PYTHON, __file__, "--read-table"] + list(manager.names), env=self.env,
                                        capture_output=True, timeout=60)
            except subprocess.TimeoutExpired:
                seen["error"] = "reading the accessibility tree took over 60 s"
                return None  # a slow read while the file manager starts: asked again
            seen["out"], seen["error"] = reader.stdout.decode(errors="replace"), reader.stderr.decode(errors="replace")
            try:
                listed = json.loads(reader.stdout)
            except ValueError:
                return None
            rows = by_fixture_name({row[0]: row[1:] for row in listed["rows"] if row})
            # Filled: every fixture file is listed and has its last write (a date, not the file
            # manager's word for a cell not yet set, such as Caja's "unknown"), and a photo its
            # date taken, which comes later.
            taken = COLUMNS.index("persian_taken")
            if listed["headers"][1:] == labels and all("/" in rows.get(name, [""])[0] for name, *_ in FIXTURE) and \
                    all(len(rows[name]) > taken and "/" in rows[name][taken] for name, *_, date in FIXTURE if date):
                return rows
            return None

        rows = wait_for("%s to list the folder with the Persian columns" % manager.program, 120, table, 1,
                        lambda: "%(out)s %(error)s" % seen)

        folder = os.environ.get("PF_DESKTOP_SCREENSHOTS") or self.scratch
        screenshot = os.path.join(folder, manager.screenshot + ("-fa" if language.startswith("fa") else "")
                                  + ("-two-copies" if second_copy else "") + screenshot_suffix + ".png")
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root",
                        "-crop", "%dx%d+0+0" % WINDOW, "+repage", screenshot], env=self.env, check=True)
        self.assertGreater(os.path.getsize(screenshot), 10000)

        # Nothing of the extension in the file manager's log: no traceback, no message of a
        # missing library; and none of GTK's complaints of a column put where there is none.
        self.log.flush()
        with open(self.log.name, encoding="utf-8", errors="replace") as file:
            log = file.read()
        self.assertNotIn("Traceback", log)
        self.assertNotIn("persian-fields", log)
        self.assertNotIn("gtk_column_view_insert_column", log)
        self.assertIsNone(process.poll(), "%s ended; see %s" % (manager.program, self.log.name))
        return {name: dict(zip(COLUMNS, cells)) for name, cells in rows.items()}

    def check_english(self, rows):
        for name, _, write, raw, taken in FIXTURE:
            with self.subTest(name):
                cells = rows[name]
                self.assertEqual(cells["persian_write"], write)
                self.assertEqual(cells["persian_raw"], raw)
                self.assertEqual(cells["persian_taken"], taken)
                for stamp in ("persian_creation", "persian_access"):
                    self.assertRegex(cells[stamp], r"^1[34]\d\d/\d\d/\d\d \d\d:\d\d:\d\d$")
                # The names: Persian letters (which ones is the unit tests' part), and
                # never the right-to-left mark of the library's Tuesday.
                for name_column in ("persian_month", "persian_weekday"):
                    self.assertRegex(cells[name_column], "^[\u0600-\u06ff\u200c ]+$")

    def check_persian(self, rows):
        words = {"yes": "بله", "no": "خیر", "": ""}
        for name, _, write, raw, taken in FIXTURE:
            with self.subTest(name):
                cells = rows[name]
                self.assertEqual(cells["persian_write"], write.translate(PERSIAN_DIGITS))
                self.assertEqual(cells["persian_raw"], words[raw])
                self.assertEqual(cells["persian_taken"], taken.translate(PERSIAN_DIGITS))
                for stamp in ("persian_creation", "persian_access"):
                    self.assertRegex(cells[stamp], "^[۰-۹]{4}/[۰-۹]{2}/[۰-۹]{2} [۰-۹]{2}:[۰-۹]{2}:[۰-۹]{2}$")

    def read_rows(self, manager):
        """The list as the file manager shows it now, by file name; None when it cannot be read."""
        try:
            reader = subprocess.run([PYTHON, __file__, "--read-table"] + list(manager.names), env=self.env,
                                    capture_output=True, timeout=60)
            listed = json.loads(reader.stdout)
        except (subprocess.TimeoutExpired, ValueError):
            return None
        return {row[0]: dict(zip(COLUMNS, row[1:])) for row in listed["rows"] if row}

    def settings(self, key):
        """The extension's settings, in a Persian window: the digits set to Latin before the file
        manager starts, the month names set to Dari while it runs. The schema is compiled into a
        folder of the test's own (GSETTINGS_SCHEMA_DIR) and the values kept in the fresh home's
        keyfile, as every setting of the test is."""
        if not PERSIAN:
            self.skipTest("no fa_IR.UTF-8 locale (localedef -i fa_IR -f UTF-8 fa_IR.UTF-8 makes it)")
        schemas = os.path.join(self.scratch, "schemas")
        os.mkdir(schemas)
        shutil.copy(SCHEMA, schemas)
        subprocess.run(["glib-compile-schemas", "--strict", schemas], check=True)
        self.env["GSETTINGS_SCHEMA_DIR"] = schemas
        subprocess.run(["gsettings", "set", "org.persian-fields", "digits", "latin"], env=self.env, check=True)
        manager = MANAGERS[key]
        rows = self.show_folder(manager, "fa_IR.UTF-8", PERSIAN_LABELS, screenshot_suffix="-settings")
        for name, _, write, _, taken in FIXTURE:
            with self.subTest(name, digits="latin"):
                self.assertEqual(rows[name]["persian_write"], write)
                self.assertEqual(rows[name]["persian_taken"], taken)
                self.assertRegex(rows[name]["persian_creation"], r"^1[34]\d\d/\d\d/\d\d \d\d:\d\d")
                self.assertEqual(rows[name]["persian_month"], IRANIAN_MONTHS[int(write[5:7]) - 1])

        # Followed without a restart: the rows shown are asked again and name the Dari months.
        subprocess.run(["gsettings", "set", "org.persian-fields", "month-names", "dari"], env=self.env, check=True)
        expected = {name: DARI_MONTHS[int(write[5:7]) - 1] for name, _, write, _, _ in FIXTURE}
        seen = {}

        def dari():
            rows = self.read_rows(manager)
            if rows is None:
                return None
            rows = by_fixture_name(rows)  # the name that is not UTF-8, as the file manager shows it
            seen["months"] = {name: rows.get(name, {}).get("persian_month") for name in expected}
            return seen["months"] == expected and rows

        rows = wait_for("%s to name the months in Dari" % manager.program, 60, dari, 1, lambda: seen.get("months"))
        for name, _, write, _, _ in FIXTURE:
            with self.subTest(name, months="dari"):
                self.assertEqual(rows[name]["persian_write"], write)  # still Latin digits

    def english(self, key, second_copy=False):
        self.check_english(self.show_folder(MANAGERS[key], "C.UTF-8", LABELS, second_copy))

    def persian(self, key):
        if not PERSIAN:
            self.skipTest("no fa_IR.UTF-8 locale (localedef -i fa_IR -f UTF-8 fa_IR.UTF-8 makes it)")
        self.check_persian(self.show_folder(MANAGERS[key], "fa_IR.UTF-8", PERSIAN_LABELS))

    def test_gnome_files_english(self):
        self.english("gnome-files")

    def test_gnome_files_persian(self):
        self.persian("gnome-files")

    def test_gnome_files_two_copies(self):
        self.english("gnome-files", second_copy=True)

    def test_nemo_english(self):
        self.english("nemo")

    def test_nemo_persian(self):
        self.persian("nemo")

    def test_nemo_two_copies(self):
        self.english("nemo", second_copy=True)

    def test_caja_english(self):
        self.english("caja")

    def test_caja_persian(self):
        self.persian("caja")

    def test_caja_two_copies(self):
        self.english("caja", second_copy=True)

    def test_gnome_files_settings(self):
        self.settings("gnome-files")

    def test_nemo_settings(self):
        self.settings("nemo")

    def test_caja_settings(self):
        self.settings("caja")


if __name__ == "__main__":
    if sys.argv[1:2] == ["--read-table"]:
        read_table(sys.argv[2:])
    else:
        unittest.main()
