"""The file manager extension's columns against the real desktop library and real files, and its
provider as each file manager's binding loads it.

  PERSIAN_FIELDS_DESKTOP_LIBRARY=build/linux-release/bin/libpersianfields-desktop.so.1 \
      /usr/bin/python3 -m unittest discover -s integrations/filemanagers/tests -p 'test_columns.py'

The files' stamps are set in Tehran time (TZ is set before anything converts a time), where
09:30:15 on 21 March 2025 is 1404/01/01 09:30:15. The console host and the plug-in library beside the
desktop library give the creation stamp, which cannot be set.
"""

import ctypes
import json
import os
import shutil
import subprocess
import sys
import select
import tempfile
import unittest
from urllib.parse import quote

os.environ["TZ"] = "Asia/Tehran"
import time  # noqa: E402

time.tzset()

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = sys.executable
sys.path.insert(0, os.path.dirname(HERE))
import persian_fields  # noqa: E402

LIBRARY = os.environ.get(persian_fields.LIBRARY_VARIABLE, "")
NEEDS_LIBRARY = unittest.skipUnless(os.path.isfile(LIBRARY),
                                    "set %s to the built desktop library" % persian_fields.LIBRARY_VARIABLE)
ENGLISH_NAMES = ["persian_write", "persian_creation", "persian_access", "persian_month", "persian_weekday",
                 "persian_raw", "persian_taken"]
ROW_NAMES = ENGLISH_NAMES[:-1]


def stamp(text):
    """Seconds since the epoch of 'YYYY-MM-DD HH:MM:SS' in Tehran time."""
    return time.mktime(time.strptime(text, "%Y-%m-%d %H:%M:%S"))


def pfhost(*arguments):
    """What the console host beside the library prints (tab-separated, header line dropped)."""
    folder = os.path.dirname(LIBRARY)
    out = subprocess.run([os.path.join(folder, "pfhost"), "--plugin", os.path.join(folder, "libpersianfields.so"),
                          *arguments], check=True, capture_output=True, text=True,
                         env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
    return [line.split("\t") for line in out.splitlines()[1:]]


def jpeg_taken_at(date_time):
    """A JPEG cut to what the date taken needs: SOI, an Exif APP1 segment whose little-endian TIFF
    structure has IFD0 pointing to the Exif IFD, which holds DateTimeOriginal, and EOI."""
    import struct
    tiff = b"II*\0" + struct.pack("<I", 8)
    tiff += struct.pack("<HHHIII", 1, 0x8769, 4, 1, 26, 0)  # IFD0 at 8: the Exif IFD at 26
    tiff += struct.pack("<HHHIII", 1, 0x9003, 2, 20, 44, 0)  # the Exif IFD: the date at 44
    tiff += date_time.encode("ascii") + b"\0"
    app1 = b"Exif\0\0" + tiff
    return b"\xff\xd8\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + b"\xff\xd9"


@NEEDS_LIBRARY
class ColumnsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="pf-columns-")
        cls.folder = os.path.join(cls.scratch.name, "عکس‌ها")  # a Persian folder name
        os.mkdir(cls.folder)
        # name: (last access, last write); None leaves the stamps of the moment of making.
        cls.files = {
            "nowruz.txt": ("2025-03-21 09:30:15", "2025-03-21 09:30:15"),  # 1404/01/01 09:30, a Friday
            "eve.txt": ("2025-03-20 23:59:59", "2025-03-20 23:59:00"),  # 1403/12/30 23:59, a Thursday
            "IMG_1001.JPG": ("2024-12-21 08:05:00", "2026-09-22 17:45:00"),  # 1403/10/01; 1405/06/31, a Tuesday
            "IMG_1001.CR2": (None, None),
            "IMG_1002.jpg": (None, None),
            "DSC_7.cr2": (None, None),
        }
        for name, (access, write) in cls.files.items():
            path = os.path.join(cls.folder, name)
            with open(path, "wb"):
                pass
            if write:
                os.utime(path, (stamp(access), stamp(write)))
        cls.columns = persian_fields.open_columns(candidates=[LIBRARY])
        cls.persian = persian_fields.open_columns(candidates=[LIBRARY], persian=True)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def path(self, name):
        return os.path.join(self.folder, name)

    def row(self, columns, name):
        return columns.cells(self.path(name))

    def test_columns_in_english(self):
        self.assertEqual(
            [(column.attribute, column.label) for column in self.columns.columns],
            [("persian_write", "Modified (Solar Hijri)"), ("persian_creation", "Created (Solar Hijri)"),
             ("persian_access", "Accessed (Solar Hijri)"), ("persian_month", "Month modified (Solar Hijri)"),
             ("persian_weekday", "Weekday modified (Persian)"), ("persian_raw", "JPG+RAW present"),
             ("persian_taken", "Taken (Solar Hijri)")])

    def test_columns_in_persian(self):
        self.assertEqual(self.persian.attributes, self.columns.attributes)
        self.assertEqual([column.label for column in self.persian.columns],
                         ["تاریخ تغییر (شمسی)", "تاریخ ایجاد (شمسی)", "تاریخ دسترسی (شمسی)", "ماه تغییر (شمسی)",
                          "روز هفتهٔ تغییر (فارسی)", "JPG+RAW موجود", "تاریخ عکس‌برداری (شمسی)"])

    def test_no_label_is_a_file_managers_own(self):
        # The file managers' own column labels, in English and as their Persian catalogues have them.
        theirs = {"Modified", "Date Modified", "Created", "Accessed", "Date Accessed", "Date Created", "Name", "Size",
                  "Type", "تاریخ تغییر", "تاریخ ایجاد", "تاریخ دسترسی", "تغییر یافته", "نام", "اندازه", "نوع"}
        for column in persian_fields.COLUMNS:
            with self.subTest(column.attribute):
                self.assertNotIn(column.label, theirs)
                self.assertNotIn(column.fa_label, theirs)

    def test_descriptions_say_which_date_the_names_follow(self):
        for column in persian_fields.COLUMNS:
            if column.attribute in ("persian_month", "persian_weekday"):
                self.assertIn("last change", column.description)
                self.assertIn("آخرین تغییر", column.fa_description)

    def test_write_and_access_stamps(self):
        # Across Nowruz, at the last minute of a year, and on the 31st of the sixth month.
        cases = [
            ("nowruz.txt", "1404/01/01 09:30:15", "1404/01/01 09:30:15"),
            ("eve.txt", "1403/12/30 23:59:00", "1403/12/30 23:59:59"),
            ("IMG_1001.JPG", "1405/06/31 17:45:00", "1403/10/01 08:05:00"),
        ]
        for name, write, access in cases:
            with self.subTest(name):
                row = self.row(self.columns, name)
                self.assertEqual(row["persian_write"], write)
                self.assertEqual(row["persian_access"], access)

    def test_month_and_weekday_of_the_last_write(self):
        cases = [
            ("nowruz.txt", "فروردین", "جمعه"),
            ("eve.txt", "اسفند", "پنجشنبه"),
            ("IMG_1001.JPG", "شهریور", "سه\u200cشنبه"),  # Tuesday as Persian writes it: U+200C
        ]
        for name, month, weekday in cases:
            with self.subTest(name):
                for columns in (self.columns, self.persian):
                    row = self.row(columns, name)
                    self.assertEqual((row["persian_month"], row["persian_weekday"]), (month, weekday))

    def test_persian_digits(self):
        row = self.row(self.persian, "nowruz.txt")
        self.assertEqual(row["persian_write"], "۱۴۰۴/۰۱/۰۱ ۰۹:۳۰:۱۵")
        self.assertEqual(row["persian_access"], "۱۴۰۴/۰۱/۰۱ ۰۹:۳۰:۱۵")
        self.assertRegex(row["persian_creation"], "^[۰-۹]{4}/[۰-۹]{2}/[۰-۹]{2} [۰-۹]{2}:[۰-۹]{2}:[۰-۹]{2}$")

    def test_text_order_is_the_order_of_time(self):
        # Zero padding: 1403/12/30 before 1404/01/01 before 1405/06/31, in either digits.
        for columns in (self.columns, self.persian):
            written = [self.row(columns, name)["persian_write"] for name in ("eve.txt", "nowruz.txt", "IMG_1001.JPG")]
            self.assertEqual(sorted(written), written)

    def test_creation_as_the_plugin_gives_it(self):
        # The creation stamp cannot be set: the cell must be what the plug-in library answers, as
        # the console host shows it, to the second.
        for name in self.files:
            with self.subTest(name):
                [[_, date, time_of_day]] = pfhost("show", "--tsv", "-f", "creationdate", "-f", "creationtime",
                                                  self.path(name))
                self.assertEqual(self.row(self.columns, name)["persian_creation"], date + " " + time_of_day[:8])

    def test_raw_companion(self):
        # At once the row leaves a JPEG's or raw file's answer to the queue; the queue's answer
        # is the library's whole row's.
        self.assertEqual(self.row(self.columns, "IMG_1001.JPG")["persian_raw"], "")
        self.assertTrue(self.columns.twin_later)
        self.assertEqual(self.row(self.columns, "nowruz.txt")["persian_raw"], "")
        self.assertFalse(self.columns.twin_later)
        cases = [
            ("IMG_1001.JPG", "yes", "بله"),  # the twin's raw file is there
            ("IMG_1001.CR2", "yes", "بله"),  # and the reverse
            ("IMG_1002.jpg", "no", "خیر"),  # no raw file of that name
            ("DSC_7.cr2", "no", "خیر"),  # no JPEG of that name
            ("nowruz.txt", "", ""),  # neither a JPEG nor a raw file: no value
        ]
        for name, english, persian in cases:
            with self.subTest(name):
                self.assertEqual(self.twin(False, name), english)
                self.assertEqual(self.twin(True, name), persian)

    def twin(self, persian, name):
        """The "JPG+RAW present" cell as the file manager ends up with it."""
        cells = dict(self.row(self.persian if persian else self.columns, name))
        if (self.persian if persian else self.columns).twin_later:
            reader = persian_fields.TakenReader(self.columns.library, persian)
            got = []
            reader.request(os.fsencode(self.path(name)), got.append, persian_fields.ASK_TWIN)
            while not got:
                select.select([reader.descriptor], [], [], 30)
                reader.answer()
            cells.update(got[0])
        return cells["persian_raw"]

    def test_uri_of_a_local_file(self):
        uri = "file://" + quote(self.path("nowruz.txt"))
        self.assertEqual(self.columns.cells_for_uri(uri), self.columns.cells(self.path("nowruz.txt")))
        self.assertEqual(self.columns.cells_for_uri(uri)["persian_write"], "1404/01/01 09:30:15")

    def test_empty_cells_for_what_the_library_cannot_answer(self):
        empty = dict.fromkeys(ROW_NAMES, "")
        self.assertEqual(self.columns.empty_row(), empty)
        cases = [
            ("a file that is not there", self.columns.cells(self.path("gone.txt"))),
            ("a name with a zero", self.columns.cells(self.path("nowruz.txt") + "\0.jpg")),
            ("a name that is not UTF-8", self.columns.cells(os.fsdecode(os.fsencode(self.folder) + b"/\xff.txt"))),
            ("an empty path", self.columns.cells("")),
            ("a remote location", self.columns.cells_for_uri("sftp://host/home/user/nowruz.txt")),
            ("a file on another host", self.columns.cells_for_uri("file://host/" + quote(self.path("nowruz.txt")))),
            ("the trash", self.columns.cells_for_uri("trash:///nowruz.txt")),
            ("a URI that is not UTF-8", self.columns.cells_for_uri("file://" + quote(self.folder) + "/%FF.txt")),
        ]
        for what, cells in cases:
            with self.subTest(what):
                self.assertEqual(cells, empty)

    def test_a_name_that_is_not_utf8_is_a_name_like_any_other(self):
        # Names are bytes: a name in a Windows code page gets the row that the same file under a
        # UTF-8 name gets.
        path = os.fsencode(self.folder) + b"/\xe9\xf3\xd1.txt"
        with open(path, "wb"):
            pass
        os.utime(path, (stamp("2025-03-21 09:30:15"), stamp("2025-03-21 09:30:15")))  # nowruz.txt's
        try:
            uri = "file://" + quote(os.fsencode(self.folder)) + "/%E9%F3%D1.txt"
            self.assertEqual(self.columns.cells_for_uri(uri)["persian_write"], "1404/01/01 09:30:15")
            self.assertEqual(self.columns.cells(path)["persian_access"], "1404/01/01 09:30:15")
        finally:
            os.remove(path)

    def test_finished_cells_kept_by_record_never_change_an_answer(self):
        # The same record gives the same cells; another stamp another, though both were seen.
        first = dict(self.row(self.columns, "nowruz.txt"))
        self.assertEqual(self.row(self.columns, "eve.txt")["persian_write"], "1403/12/30 23:59:00")
        self.assertEqual(self.row(self.columns, "nowruz.txt"), first)
        self.assertNotEqual(self.row(self.persian, "nowruz.txt"), first)  # the language is the object's


class FakeLibrary:
    """A desktop library whose row answers are set by the test: `fill(row)` fills the record and
    `result` is returned."""

    def __init__(self, fill, result=0):
        def read_row(path, length, row):
            fill(row)
            return result

        def read_taken(path, length, taken):
            return 1

        self.PfDesktopReadRowAtOnce, self.PfDesktopReadTaken = read_row, read_taken


class RowRecordTest(unittest.TestCase):
    """The cells come from the record's members by name, whatever else the record holds."""

    def fill(self, row):
        row.last_write.year, row.last_write.month, row.last_write.day = 1404, 1, 1
        row.last_write.hour, row.last_write.minute, row.last_write.known = 9, 30, 1
        row.creation.known = 0  # a stamp that could not be shown as a local time
        row.last_access.year, row.last_access.month, row.last_access.day = 1399, 12, 30
        row.last_access.hour, row.last_access.minute, row.last_access.known = 23, 59, 1
        row.twin = -1
        row.month_name = "فروردین".encode()
        row.weekday_name = "جمعه".encode()

    def test_cells_by_member(self):
        columns = persian_fields.Columns(FakeLibrary(self.fill))
        self.assertEqual(columns.cells("/any"), {
            "persian_write": "1404/01/01 09:30:00", "persian_creation": "", "persian_access": "1399/12/30 23:59:00",
            "persian_month": "فروردین", "persian_weekday": "جمعه", "persian_raw": ""})

    def test_an_unknown_answer_gives_an_empty_row(self):
        for result in (-1, -2, -3, 7):
            with self.subTest(result):
                columns = persian_fields.Columns(FakeLibrary(self.fill, result))
                self.assertEqual(columns.cells("/any"), columns.empty_row())


class UriTest(unittest.TestCase):
    def test_path_of_a_uri(self):
        cases = [
            ("file:///tmp/a.txt", b"/tmp/a.txt"),  # nothing escaped: taken as it is
            ("file:///tmp/a%20b.txt", b"/tmp/a b.txt"),
            ("file:///tmp/%D8%B9%DA%A9%D8%B3.jpg", "/tmp/عکس.jpg".encode()),
            ("file:///tmp/%FF.txt", b"/tmp/\xff.txt"),  # no UTF-8: bytes all the same
            ("file://host/tmp/a.txt", None),
            ("sftp://host/tmp/a.txt", None),
            ("trash:///a.txt", None),
        ]
        for uri, path in cases:
            with self.subTest(uri):
                self.assertEqual(persian_fields.path_of_uri(uri), path)


@NEEDS_LIBRARY
class PhotoNameTest(unittest.TestCase):
    def test_which_files_are_read_for_a_date_taken(self):
        # The library's one list (the reader's formats), or what the file manager takes for an image.
        library = persian_fields.load_library([LIBRARY])[0]
        cases = [
            (b"/p/IMG_1.JPG", None, True), (b"/p/img_1.jpeg", None, True), (b"/p/a.HEIC", None, True),
            (b"/p/a.cr3", None, True), (b"/p/a.NEF", None, True), (b"/p/a.dng", None, True), (b"/p/a.AVIF", None, True),
            (b"/p/a.txt", None, False), (b"/p/a.txt", "text/plain", False), (b"/p/noextension", None, False),
            (b"/p/photo.bin", "image/jpeg", True),  # the file manager took it for an image
            (b"/p.jpg/notes", None, False), (b"/p/\xff.jpg", None, True),
        ]
        for path, mime, expected in cases:
            with self.subTest(path=path, mime=mime):
                self.assertEqual(persian_fields.may_have_date_taken(library, path, mime), expected)


@NEEDS_LIBRARY
class TakenTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="pf-taken-")
        self.addCleanup(self.scratch.cleanup)
        self.photo = os.path.join(self.scratch.name, "IMG_0001.JPG").encode()
        with open(self.photo, "wb") as file:
            file.write(jpeg_taken_at("2021:07:01 10:00:05"))
        self.text = os.path.join(self.scratch.name, "notes.txt").encode()
        with open(self.text, "wb") as file:
            file.write(b"2021:07:01 10:00:00")
        self.library = ctypes.CDLL(LIBRARY)

    def test_text_of_a_date_taken(self):
        # The camera's own time, whatever the zone here; none where the file has no date taken.
        english = persian_fields.TakenReader(self.library, False)
        persian = persian_fields.TakenReader(self.library, True)
        self.assertEqual(english.text(self.photo), "1400/04/10 10:00:05")
        self.assertEqual(persian.text(self.photo), "۱۴۰۰/۰۴/۱۰ ۱۰:۰۰:۰۵")
        cp1256 = os.fsencode(self.scratch.name).rstrip(b"/") + b"/\xe9\xf3\xd1.jpg"
        shutil.copy(self.photo, cp1256)
        self.assertEqual(english.text(cp1256), "1400/04/10 10:00:05")  # names are bytes
        for path in (self.text, os.path.join(self.scratch.name, "gone.jpg").encode(), self.photo + b"\0",
                     os.fsencode(self.scratch.name).rstrip(b"/") + b"/\xff.jpg"):
            with self.subTest(path=path):
                self.assertEqual(english.text(path), "")

    def test_offset_text(self):
        texts = persian_fields.Texts(False)
        self.assertEqual([texts.offset(m) for m in (270, -300, 0, -30)], [" +04:30", " -05:00", " +00:00", " -00:30"])
        self.assertEqual(persian_fields.Texts(True).offset(210), " +۰۳:۳۰")

    def wait_and_answer(self, reader):
        """Waits, as the window's event loop does, until the queue says answers wait; takes them."""
        readable, _, _ = select.select([reader.descriptor], [], [], 30)
        self.assertTrue(readable, "no answer in 30 s")
        reader.answer()

    def test_read_by_the_librarys_thread_in_order(self):
        watched = []
        reader = persian_fields.TakenReader(self.library, False, lambda fd, answer: watched.append((fd, answer)))
        self.assertEqual(watched, [(reader.descriptor, reader.answer)])
        got = []
        for path in (self.photo, self.text, self.photo):
            self.assertIsNotNone(reader.request(path, got.append))
        self.assertIsNone(reader.request(self.photo + b"\0", got.append))  # refused at once: never done
        while len(got) < 3:
            self.wait_and_answer(reader)
        self.assertEqual(got, [{"persian_taken": "1400/04/10 10:00:05"}, {"persian_taken": ""},
                               {"persian_taken": "1400/04/10 10:00:05"}])

    def test_cancelled_requests_never_reach_done(self):
        reader = persian_fields.TakenReader(self.library, False)
        got = []
        first = reader.request(self.photo, lambda text: got.append(("first", text)))
        second = reader.request(self.photo, lambda text: got.append(("second", text)))
        last = reader.request(self.photo, lambda text: got.append(("last", text)))
        reader.cancel(first)  # read or not by now: never handed over
        reader.cancel(second)
        reader.cancel(second)  # twice: nothing more happens
        while not got:
            self.wait_and_answer(reader)
        self.assertEqual(got, [("last", {"persian_taken": "1400/04/10 10:00:05"})])
        self.assertNotEqual(len({first, second, last}), 1)


class HostLanguageTest(unittest.TestCase):
    """The columns are Persian when the file manager itself is: when gettext finds the Persian
    catalogue of its domain, as it does for the file manager in the same process."""

    def test_language_of_a_catalogue_header(self):
        cases = [
            ("Project-Id-Version: nautilus\nLanguage-Team: Persian <>\nLanguage: fa\n", "fa"),
            ("Language: fa_IR\nContent-Type: text/plain; charset=UTF-8\n", "fa"),
            ("Language: fa-IR\n", "fa"),
            # No Language: field (Nemo's catalogues): the team's name.
            ("Project-Id-Version: linuxmint\nLanguage-Team: Persian <fa@li.org>\nMIME-Version: 1.0\n", "fa"),
            ("Language-Team: Persian (https://app.transifex.com/mate/teams/13566/fa/)\n", "fa"),
            ("Language: fur\nLanguage-Team: Friulian\n", "fur"),  # Friulian is not Persian
            ("Language: ar\nLanguage-Team: Arabic\n", "ar"),  # nor is Arabic, in the same letters
            ("Language: \nLanguage-Team: Persian\n", "fa"),  # an empty field says nothing
            ("", ""),  # no catalogue: the message itself, untranslated
        ]
        for header, language in cases:
            with self.subTest(header):
                self.assertEqual(persian_fields.catalogue_language(header), language)

    def test_answer_of_a_failing_gettext(self):
        def failing(domain, message):
            raise OSError("no gettext")

        self.assertFalse(persian_fields.host_shows_persian("nautilus", failing))
        self.assertTrue(persian_fields.host_shows_persian("nemo", lambda d, m: "Language-Team: Persian\n"))

    @unittest.skipUnless(os.path.isfile("/usr/share/locale/fa/LC_MESSAGES/nautilus.mo")
                         and "fa_IR.utf8" in subprocess.run(["locale", "-a"], capture_output=True,
                                                            text=True).stdout.split(),
                         "needs GNOME Files' Persian catalogue and the fa_IR.UTF-8 locale")
    def test_as_gettext_decides_in_the_file_manager(self):
        # Each in a process of its own that sets its locale from the environment, as a file
        # manager does at its start, and then asks as the extension does inside it.
        cases = [
            ({"LANG": "fa_IR.UTF-8"}, True),
            ({"LC_ALL": "fa_IR.UTF-8", "LANG": "C.UTF-8"}, True),
            ({"LC_MESSAGES": "fa_IR.UTF-8", "LANG": "C.UTF-8"}, True),
            ({"LANGUAGE": "fa", "LANG": "fa_IR.UTF-8"}, True),
            ({"LANG": "C.UTF-8"}, False),
            ({}, False),
            # gettext takes LANGUAGE only when the locale is not C: an English window.
            ({"LANGUAGE": "fa", "LC_ALL": "C"}, False),
            ({"LANGUAGE": "fa:en", "LANG": "C"}, False),
            # No locale named "fa" is installed: the file manager stays in English.
            ({"LANG": "fa"}, False),
            ({"LANGUAGE": "en", "LANG": "fa_IR.UTF-8"}, False),
            ({"LC_MESSAGES": "C", "LANG": "fa_IR.UTF-8"}, False),
        ]
        script = ("import locale, sys; sys.path.insert(0, %r)\n"
                  "try:\n"
                  "    locale.setlocale(locale.LC_ALL, '')\n"
                  "except locale.Error:\n"
                  "    pass  # a locale that is not installed: C, as the file manager then has\n"
                  "import persian_fields\n"
                  "print(persian_fields.host_shows_persian('nautilus'), locale.dgettext('nautilus', 'Name'))\n"
                  % os.path.dirname(HERE))
        for environ, persian in cases:
            with self.subTest(environ):
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), **environ}
                shows, name = subprocess.run([PYTHON, "-c", script], env=env, capture_output=True, text=True,
                                             check=True).stdout.split(" ", 1)
                self.assertEqual(shows, str(persian))
                # What the file manager shows for its own "Name" agrees.
                self.assertEqual(name.strip() != "Name", persian)


class LibrarySearchTest(unittest.TestCase):
    def test_order(self):
        places = persian_fields.library_candidates(
            environ={"PERSIAN_FIELDS_DESKTOP_LIBRARY": "/opt/pf/libpersianfields-desktop.so.1"}, home="/home/u",
            here="/ext")
        self.assertEqual(places, ["/opt/pf/libpersianfields-desktop.so.1",
                                  "/usr/lib/persian-fields/libpersianfields-desktop.so.1",
                                  "/home/u/.local/lib/persian-fields/libpersianfields-desktop.so.1",
                                  "/ext/libpersianfields-desktop.so.1"])
        self.assertEqual(persian_fields.library_candidates(environ={}, home="/home/u", here="/ext")[0],
                         "/usr/lib/persian-fields/libpersianfields-desktop.so.1")

    @NEEDS_LIBRARY
    def test_a_name_without_a_folder_is_the_file_in_the_working_folder(self):
        # dlopen looks for a name without a slash on the library path, not in the working folder:
        # the file that was found there must be the one loaded.
        with tempfile.TemporaryDirectory() as scratch:
            shutil.copy(LIBRARY, os.path.join(scratch, "libpersianfields-desktop.so.1"))
            here = os.getcwd()
            os.chdir(scratch)
            try:
                places = persian_fields.library_candidates(
                    environ={"PERSIAN_FIELDS_DESKTOP_LIBRARY": "libpersianfields-desktop.so.1"})
                library, path = persian_fields.load_library(places[:1])
            finally:
                os.chdir(here)
            self.assertEqual(places[0], os.path.join(os.path.realpath(scratch), "libpersianfields-desktop.so.1"))
            self.assertEqual(path, places[0])
            self.assertIsInstance(library, ctypes.CDLL)
            self.assertEqual(library._name, path)

    @NEEDS_LIBRARY
    def test_first_that_loads_wins(self):
        with tempfile.TemporaryDirectory() as scratch:
            not_a_library = os.path.join(scratch, "libpersianfields-desktop.so.1")
            with open(not_a_library, "w") as file:
                file.write("not a library")
            library, path = persian_fields.load_library(
                [os.path.join(scratch, "missing.so"), not_a_library, LIBRARY])
            self.assertEqual(path, LIBRARY)
            self.assertIsInstance(library, ctypes.CDLL)

    def test_missing_library_one_message_and_no_columns(self):
        # In a process of its own, named as GNOME Files, which loads the module: the provider is
        # made, asked for its columns and for a file's cells, and says why once on standard error.
        with tempfile.TemporaryDirectory() as scratch:
            script = (
                "import sys; sys.path.insert(0, %r)\n"
                "try:\n"
                "    from gi.repository import GLib; GLib.set_prgname('org.gnome.Nautilus')\n"
                "except ImportError:\n"
                "    pass\n"
                "import persian_fields as m\n"
                "m.library_candidates = lambda *a, **k: [%r]\n"
                "assert m.shared_columns() is None and m.shared_columns() is None\n"
                "if m.Host is not None:\n"
                "    p = m.PersianColumnsProvider(); q = m.PersianColumnsProvider()\n"
                "    assert p.get_columns() == [] and q.get_columns() == []\n"
                "    assert p.update_file_info_full(p, None, None, None) == m.Host.OperationResult.COMPLETE\n"
                "print('done')\n" % (os.path.dirname(HERE), os.path.join(scratch, "libpersianfields-desktop.so.1")))
            result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
            self.assertEqual(result.stdout, "done\n", result.stderr)
            lines = result.stderr.splitlines()
            self.assertEqual(len(lines), 1, result.stderr)
            self.assertIn("persian-fields", lines[0])
            self.assertIn("no persian-fields desktop library could be loaded", lines[0])
            self.assertIn(os.path.join(scratch, "libpersianfields-desktop.so.1"), lines[0])
            self.assertIn("PERSIAN_FIELDS_DESKTOP_LIBRARY", lines[0])


# What each file manager's binding does with its extension folders: the binding's namespace is
# required first; then each folder goes to the front of sys.path and the module is imported by its
# file name, and every provider class found in it is made into one provider. Each provider is
# asked for its columns and for the cells of one file (on a stand-in for the file object), and the
# whole is printed as JSON.
LOADER = r"""
import importlib, json, sys
from urllib.parse import quote
import gi
from gi.repository import GLib
program, namespace, version, folders, path = sys.argv[1:6]
GLib.set_prgname(program)
gi.require_version(namespace, version)
host = importlib.import_module("gi.repository." + namespace)
kinds = (host.ColumnProvider, host.InfoProvider)
found = []
for entry in json.loads(folders):
    folder, name = entry
    sys.path.insert(0, folder)
    module = importlib.import_module(name)
    found += [value for value in vars(module).values()
              if isinstance(value, type) and issubclass(value, kinds) and value not in kinds]

class File:
    def __init__(self, uri):
        self.uri, self.attributes = uri, {}
    def get_uri(self):
        return self.uri
    def get_mime_type(self):
        return "text/plain"
    def add_string_attribute(self, name, value):
        self.attributes[name] = value

report = {"providers": len(found), "columns": [], "cells": [], "results": []}
providers = [kind() for kind in found]  # kept for the process's life, as the binding keeps them
for provider in providers:
    for column in provider.get_columns():
        report["columns"].append([column.props.name, column.props.attribute, column.props.label,
                                  type(column).__module__ + "." + type(column).__name__])
    file = File("file://" + quote(path))
    result = provider.update_file_info_full(provider, None, None, file)
    report["results"].append(result.value_nick)
    report["cells"].append(file.attributes)
print(json.dumps(report))
# Out without finalizing: outside Nemo, Nemo's library fails to finalize its columns.
sys.stdout.flush()
import os
os._exit(0)
"""


def available_bindings():
    """The namespaces of the three bindings that this machine has, with the version to load."""
    found = {}
    for namespace, (versions, _) in persian_fields.HOSTS.items():
        for version in versions:
            probe = "import gi; gi.require_version(%r, %r); from gi.repository import %s" % (
                namespace, version, namespace)
            if subprocess.run([PYTHON, "-c", probe], capture_output=True).returncode == 0:
                found[namespace] = version
                break
    return found


BINDINGS = available_bindings()
REQUIRED = os.environ.get("PF_DESKTOP_REQUIRED") == "1"


@NEEDS_LIBRARY
class ProviderTest(unittest.TestCase):
    """The provider as each file manager's binding loads and calls it."""

    HOSTS = [("org.gnome.Nautilus", "Nautilus"), ("nemo", "Nemo"), ("caja", "Caja")]

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="pf-provider-")
        cls.file = os.path.join(cls.scratch.name, "nowruz.txt")
        with open(cls.file, "wb"):
            pass
        os.utime(cls.file, (stamp("2025-03-21 09:30:15"), stamp("2025-03-21 09:30:15")))
        # Copies of the module as users end up with them: the package's folder, ~/.local's, and
        # a copy under another name.
        cls.copies = {}
        for place, name in (("system", "persian_fields"), ("user", "persian_fields"),
                            ("renamed", "persian_fields_copy")):
            folder = os.path.join(cls.scratch.name, place)
            os.mkdir(folder)
            shutil.copy(persian_fields.__file__, os.path.join(folder, name + ".py"))
            cls.copies[place] = [folder, name]

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def load(self, program, namespace, places):
        result = subprocess.run(
            [PYTHON, "-c", LOADER, program, namespace, BINDINGS[namespace],
             json.dumps([self.copies[place] for place in places]), self.file],
            capture_output=True, text=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        return json.loads(result.stdout)

    def test_each_file_manager_gets_its_own_columns(self):
        names = ENGLISH_NAMES
        for program, namespace in self.HOSTS:
            with self.subTest(program):
                if namespace not in BINDINGS:
                    if REQUIRED:
                        self.fail("no binding for %s" % namespace)
                    self.skipTest("no binding for %s" % namespace)
                report = self.load(program, namespace, ["system"])
                self.assertEqual(report["providers"], 1)
                self.assertEqual([column[0] for column in report["columns"]], names)
                self.assertEqual([column[1] for column in report["columns"]], names)
                self.assertEqual(report["columns"][0][2], "Modified (Solar Hijri)")
                self.assertEqual({column[3] for column in report["columns"]},
                                 {"gi.repository.%s.Column" % namespace})
                [cells] = report["cells"]
                self.assertEqual(set(cells), set(names))
                self.assertEqual(cells["persian_write"], "1404/01/01 09:30:15")
                self.assertEqual(cells["persian_raw"], "")
                self.assertEqual(cells["persian_taken"], "")  # a text file: complete at once
                self.assertEqual(report["results"], ["complete"])

    def test_two_copies_offer_the_columns_once(self):
        cases = [
            # The same name in two folders: the module already imported, its class found twice.
            (["system", "user"], 2),
            (["user", "system"], 2),
            # Another name: a module of its own, which defines no provider.
            (["system", "renamed"], 1),
            (["renamed", "user", "system"], 1),
        ]
        for program, namespace in self.HOSTS:
            if namespace not in BINDINGS:
                continue
            for places, providers in cases:
                with self.subTest(program=program, copies=places):
                    report = self.load(program, namespace, places)
                    self.assertEqual(report["providers"], providers)
                    self.assertEqual(len(report["columns"]), 7)
                    # Each attribute is set once: the row by the first provider asked, the date
                    # taken by the last.
                    self.assertEqual(sum(len(cells) for cells in report["cells"]), 7)
                    self.assertEqual(set().union(*report["cells"]), set(ENGLISH_NAMES))
                    if providers > 1:
                        self.assertEqual(list(report["cells"][-1]), ["persian_taken"])

    @unittest.skipUnless("Nautilus" in BINDINGS, "GNOME Files' binding (python3-nautilus) is not installed")
    def test_no_provider_in_another_program(self):
        # Loaded into a program that is none of the three, the module serves only its functions.
        self.assertEqual(self.load("python3", "Nautilus", ["system"])["providers"], 0)

    def test_no_exception_reaches_the_file_manager(self):
        # A file object that fails to give its URI, and a remote file: an empty row, nothing raised.
        script = (
            "import sys; sys.path.insert(0, %r)\n"
            "from gi.repository import GLib; GLib.set_prgname('org.gnome.Nautilus')\n"
            "import persian_fields as m\n"
            "class File:\n"
            "    def __init__(self, uri): self.uri, self.attributes = uri, {}\n"
            "    def get_uri(self):\n"
            "        if self.uri is None: raise RuntimeError('no URI')\n"
            "        return self.uri\n"
            "    def get_mime_type(self): raise RuntimeError('no type')\n"
            "    def add_string_attribute(self, name, value): self.attributes[name] = value\n"
            "provider = m.PersianColumnsProvider()\n"
            "for uri in (None, 'smb://server/share/a.jpg'):\n"
            "    file = File(uri); provider.update_file_info_full(provider, None, None, file)\n"
            "    print(sorted(file.attributes.items()))\n" % os.path.dirname(HERE))
        if "Nautilus" not in BINDINGS:
            self.skipTest("GNOME Files' binding (python3-nautilus) is not installed")
        result = subprocess.run([PYTHON, "-c", script], capture_output=True, text=True)
        self.assertEqual(result.stderr, "")
        empty = str(sorted((attribute, "") for attribute in self.columns_names()))
        self.assertEqual(result.stdout.splitlines(), [empty, empty])

    @staticmethod
    def columns_names():
        return [column.attribute for column in persian_fields.COLUMNS]

    def test_date_taken_later_and_cancel_honoured(self):
        # In GNOME Files' process, with its main loop: the row's cells are set at once and the
        # request is in progress; the date taken is set from the loop, and then the request is
        # completed; a request cancelled at once is neither set nor completed.
        if "Nautilus" not in BINDINGS:
            self.skipTest("GNOME Files' binding (python3-nautilus) is not installed")
        with tempfile.TemporaryDirectory(prefix="pf-provider-taken-") as scratch:
            photo = os.path.join(scratch, "IMG_0001.JPG")
            with open(photo, "wb") as file:
                file.write(jpeg_taken_at("2021:07:01 10:00:05"))
            script = (
                "import sys; sys.path.insert(0, %r)\n"
                "from gi.repository import GLib; GLib.set_prgname('org.gnome.Nautilus')\n"
                "import persian_fields as m\n"
                "class File:\n"
                "    def __init__(self, uri): self.uri, self.attributes = uri, {}\n"
                "    def get_uri(self): return self.uri\n"
                "    def get_mime_type(self): return 'image/jpeg'\n"
                "    def add_string_attribute(self, name, value): self.attributes[name] = value\n"
                "loop, completed = GLib.MainLoop(), []\n"
                "m.complete = lambda provider, handle, closure: (completed.append(handle), loop.quit())\n"
                "provider = m.PersianColumnsProvider()\n"
                "file = File('file://' + %r)\n"
                "result = provider.update_file_info_full(provider, 'first', None, file)\n"
                "print(result.value_nick, sorted(file.attributes))\n"
                "GLib.timeout_add(20000, loop.quit); loop.run()\n"
                "print(file.attributes.get('persian_taken'), completed)\n"
                "other = File('file://' + %r)\n"
                "provider.update_file_info_full(provider, 'second', None, other)\n"
                "provider.cancel_update(provider, 'second')\n"
                "GLib.timeout_add(1000, loop.quit); loop.run()\n"
                "print('persian_taken' in other.attributes, completed)\n"
                % (os.path.dirname(HERE), quote(photo), quote(photo)))
            result = subprocess.run([PYTHON, "-c", script], capture_output=True, text=True,
                                    env=dict(os.environ, PERSIAN_FIELDS_DESKTOP_LIBRARY=LIBRARY))
            self.assertEqual(result.stderr, "")
            self.assertEqual(result.stdout.splitlines(), [
                "in-progress %s" % sorted(ROW_NAMES),
                "1400/04/10 10:00:05 ['first']",
                "False ['first']",
            ])


SCHEMA = os.path.join(os.path.dirname(HERE), "org.persian-fields.gschema.xml")
HAS_SCHEMA_TOOLS = shutil.which("glib-compile-schemas") is not None and subprocess.run(
    [PYTHON, "-c", "from gi.repository import Gio"], capture_output=True).returncode == 0


class SettingsTest(unittest.TestCase):
    """The digits and the month names the user chose: the schema's keys, what their values choose,
    and the columns' cells after a choice."""

    def test_choices_of_the_settings(self):
        # (digits, month-names, the file manager shows Persian) -> (Persian digits, Dari names)
        cases = [
            ((None, None, False), (False, False)),  # no schema: the defaults
            ((None, None, True), (True, False)),
            (("locale", "iranian", False), (False, False)),
            (("locale", "iranian", True), (True, False)),
            (("latin", "dari", True), (False, True)),  # a Persian window with Latin digits
            (("persian", "iranian", False), (True, False)),  # an English window with Persian digits
            (("persian", "dari", True), (True, True)),
            (("arabic", "pashto", True), (True, False)),  # values of some later release: the defaults
        ]
        for (digits, months, persian), expected in cases:
            with self.subTest(digits=digits, months=months, persian=persian):
                values = {"digits": digits, "month-names": months}
                self.assertEqual(tuple(persian_fields.read_choices(values.get, persian)), expected)

    def test_schema_declares_the_keys_that_are_read(self):
        import xml.etree.ElementTree as ElementTree
        [schema] = ElementTree.parse(SCHEMA).getroot().findall("schema")
        self.assertEqual(schema.get("id"), persian_fields.SCHEMA_ID)
        keys = {key.get("name"): ([choice.get("value") for choice in key.iter("choice")], key.findtext("default"))
                for key in schema.findall("key")}
        self.assertEqual(keys, {"digits": (["locale", "persian", "latin"], "'locale'"),
                                "month-names": (["iranian", "dari"], "'iranian'")})

    @unittest.skipUnless(shutil.which("glib-compile-schemas"), "needs glib-compile-schemas (libglib2.0-bin)")
    def test_schema_compiles_strictly(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(SCHEMA, folder)
            subprocess.run(["glib-compile-schemas", "--strict", folder], check=True, capture_output=True)

    def fake_row(self, row):
        row.last_write.year, row.last_write.month, row.last_write.day = 1403, 6, 31
        row.last_write.hour, row.last_write.minute, row.last_write.known = 17, 45, 1
        row.month_name = "شهریور".encode()
        row.weekday_name = "جمعه".encode()

    def test_a_library_without_month_names_keeps_the_rows_name(self):
        # An older library beside a newer extension: Dari is asked for, the Iranian name shows.
        library = FakeLibrary(self.fake_row)
        self.assertIsNone(persian_fields.month_names(library, 1))
        columns = persian_fields.Columns(library)
        columns.choose(persian_fields.Choices(persian_digits=True, dari_months=True))
        self.assertEqual(columns.cells("/any")["persian_month"], "شهریور")
        self.assertEqual(columns.cells("/any")["persian_write"], "۱۴۰۳/۰۶/۳۱ ۱۷:۴۵:۰۰")

    @NEEDS_LIBRARY
    def test_month_names_of_both_styles(self):
        library = ctypes.CDLL(LIBRARY)
        self.assertEqual(persian_fields.month_names(library, 0), (
            "فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور", "مهر", "آبان", "آذر", "دی", "بهمن", "اسفند"))
        self.assertEqual(persian_fields.month_names(library, 1), (
            "حمل", "ثور", "جوزا", "سرطان", "اسد", "سنبله", "میزان", "عقرب", "قوس", "جدی", "دلو", "حوت"))
        self.assertIsNone(persian_fields.month_names(library, 2))

    @NEEDS_LIBRARY
    def test_cells_follow_the_choices(self):
        with tempfile.TemporaryDirectory(prefix="pf-settings-") as folder:
            files = {"nowruz.txt": "2025-03-21 09:30:15", "eve.txt": "2025-03-20 23:59:00",
                     "sonbola.txt": "2026-09-22 17:45:00"}
            for name, write in files.items():
                with open(os.path.join(folder, name), "wb"):
                    pass
                os.utime(os.path.join(folder, name), (stamp(write), stamp(write)))
            photo = os.path.join(folder, "IMG_0001.JPG").encode()
            with open(photo, "wb") as file:
                file.write(jpeg_taken_at("2021:07:01 10:00:00"))
            library = ctypes.CDLL(LIBRARY)
            columns = persian_fields.Columns(library, persian=True)
            reader = persian_fields.TakenReader(library, True, texts=columns.texts)

            def cells(name):
                row = columns.cells(os.path.join(folder, name))
                return row["persian_write"], row["persian_month"]

            self.assertEqual(cells("nowruz.txt"), ("۱۴۰۴/۰۱/۰۱ ۰۹:۳۰:۱۵", "فروردین"))
            # Latin digits in a Persian window, and the Dari names.
            columns.choose(persian_fields.Choices(persian_digits=False, dari_months=True))
            self.assertEqual(cells("nowruz.txt"), ("1404/01/01 09:30:15", "حمل"))
            self.assertEqual(cells("eve.txt"), ("1403/12/30 23:59:00", "حوت"))
            self.assertEqual(cells("sonbola.txt"), ("1405/06/31 17:45:00", "سنبله"))
            self.assertTrue(reader.text(photo).startswith("1400/04/10 10:00:00"), reader.text(photo))
            # And back: nothing of the Latin texts or the Dari names is kept.
            columns.choose(persian_fields.Choices(persian_digits=True, dari_months=False))
            self.assertEqual(cells("nowruz.txt"), ("۱۴۰۴/۰۱/۰۱ ۰۹:۳۰:۱۵", "فروردین"))
            self.assertTrue(reader.text(photo).startswith("۱۴۰۰/۰۴/۱۰ ۱۰:۰۰:۰۰"), reader.text(photo))

    @NEEDS_LIBRARY
    @unittest.skipUnless(HAS_SCHEMA_TOOLS, "needs glib-compile-schemas and Python's gi")
    def test_settings_read_at_start_and_followed(self):
        # In processes of their own, whose GSettings find only the schema folder given (or none)
        # and keep values in memory, so that nobody's settings change. Set before the columns
        # follow them: Latin digits; set after: the Dari names, with one call of `changed`.
        script = (
            "import ctypes, sys; sys.path.insert(0, %r)\n"
            "from gi.repository import GLib\n"
            "import persian_fields as m\n"
            "path = sys.argv[1]\n"
            "settings = m.open_settings()\n"
            "columns = m.Columns(ctypes.CDLL(%r), persian=True)\n"
            "changed = []\n"
            "if settings is not None:\n"
            "    settings.set_string('digits', 'latin')\n"
            "m.follow_settings(columns, True, settings, lambda: changed.append(1))\n"
            "print(settings is not None, columns.cells(path)['persian_write'], columns.cells(path)['persian_month'])\n"
            "if settings is not None:\n"
            "    settings.set_string('month-names', 'dari')\n"
            "    while GLib.MainContext.default().iteration(False):\n"
            "        pass\n"
            "print(columns.cells(path)['persian_write'], columns.cells(path)['persian_month'], len(changed))\n"
            % (os.path.dirname(HERE), LIBRARY))
        with tempfile.TemporaryDirectory() as scratch:
            schemas, empty = os.path.join(scratch, "schemas"), os.path.join(scratch, "empty")
            os.mkdir(schemas)
            os.mkdir(empty)
            shutil.copy(SCHEMA, schemas)
            subprocess.run(["glib-compile-schemas", schemas], check=True)
            nowruz = os.path.join(scratch, "nowruz.txt")
            with open(nowruz, "wb"):
                pass
            os.utime(nowruz, (stamp("2025-03-21 09:30:15"), stamp("2025-03-21 09:30:15")))
            cases = [
                (schemas, ["True 1404/01/01 09:30:15 فروردین", "1404/01/01 09:30:15 حمل 1"]),
                (empty, ["False ۱۴۰۴/۰۱/۰۱ ۰۹:۳۰:۱۵ فروردین", "۱۴۰۴/۰۱/۰۱ ۰۹:۳۰:۱۵ فروردین 0"]),  # no schema: defaults
            ]
            for schema_dir, expected in cases:
                with self.subTest(schema_dir=os.path.basename(schema_dir)):
                    env = dict(os.environ, GSETTINGS_SCHEMA_DIR=schema_dir, GSETTINGS_BACKEND="memory",
                               XDG_DATA_DIRS=empty, XDG_DATA_HOME=empty)
                    out = subprocess.run([PYTHON, "-c", script, nowruz], env=env, capture_output=True, text=True)
                    self.assertEqual(out.stderr, "")
                    self.assertEqual(out.stdout.splitlines(), expected)

if __name__ == "__main__":
    unittest.main()
