"""The file manager extension's columns against the real library and real files, and its
provider as each file manager's binding loads it.

  PERSIAN_FIELDS_LIBRARY=build/linux-release/bin/libpersianfields.so \
      /usr/bin/python3 -m unittest discover -s integrations/filemanagers/tests -p 'test_columns.py'

The files' stamps are set in Tehran time (TZ is set before anything converts a time), where
09:30 on 21 March 2025 is 1404/01/01 09:30.
"""

import ctypes
import json
import os
import shutil
import struct
import subprocess
import sys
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


def stamp(text):
    """Seconds since the epoch of 'YYYY-MM-DD HH:MM:SS' in Tehran time."""
    return time.mktime(time.strptime(text, "%Y-%m-%d %H:%M:%S"))


def pfhost(*arguments):
    """What the console host beside the library prints (tab-separated, header line dropped)."""
    host = os.path.join(os.path.dirname(LIBRARY), "pfhost")
    out = subprocess.run([host, "--plugin", LIBRARY, *arguments], check=True, capture_output=True, text=True,
                         env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
    return [line.split("\t") for line in out.splitlines()[1:]]


@unittest.skipUnless(os.path.isfile(LIBRARY), "set PERSIAN_FIELDS_LIBRARY to the built library")
class ColumnsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="pf-columns-")
        cls.folder = os.path.join(cls.scratch.name, "عکس‌ها")  # a Persian folder name
        os.mkdir(cls.folder)
        # name: (last access, last write); None leaves the stamps of the moment of making.
        cls.files = {
            "nowruz.txt": ("2025-03-21 09:30:15", "2025-03-21 09:30:15"),  # 1404/01/01 09:30
            "eve.txt": ("2025-03-20 23:59:59", "2025-03-20 23:59:00"),  # 1403/12/30 23:59
            "IMG_1001.JPG": ("2024-12-21 08:05:00", "2026-09-22 17:45:00"),  # 1403/10/01, 1405/06/31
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
        return dict(zip(columns.attributes, columns.cells(self.path(name))))

    def test_columns_in_english(self):
        self.assertEqual(
            [(attribute, label) for attribute, label, _ in self.columns.columns],
            [("persian_write", "Modified (Solar Hijri)"), ("persian_creation", "Created (Solar Hijri)"),
             ("persian_access", "Accessed (Solar Hijri)"), ("persian_month", "Month created (Persian)"),
             ("persian_weekday", "Weekday created (Persian)"), ("persian_raw", "JPG+RAW present")])

    def test_columns_in_persian(self):
        self.assertEqual(self.persian.attributes, self.columns.attributes)
        self.assertEqual([label for _, label, _ in self.persian.columns],
                         ["تاریخ تغییر", "تاریخ ایجاد", "تاریخ دسترسی", "ماه ایجاد", "روز ایجاد", "JPG+RAW موجود"])

    def test_write_and_access_stamps(self):
        # Across Nowruz, at the last minute of a year, and on the 31st of the sixth month.
        cases = [
            ("nowruz.txt", "1404/01/01 09:30", "1404/01/01 09:30"),
            ("eve.txt", "1403/12/30 23:59", "1403/12/30 23:59"),
            ("IMG_1001.JPG", "1405/06/31 17:45", "1403/10/01 08:05"),
        ]
        for name, write, access in cases:
            with self.subTest(name):
                row = self.row(self.columns, name)
                self.assertEqual(row["persian_write"], write)
                self.assertEqual(row["persian_access"], access)

    def test_persian_digits(self):
        row = self.row(self.persian, "nowruz.txt")
        self.assertEqual(row["persian_write"], "۱۴۰۴/۰۱/۰۱ ۰۹:۳۰")
        self.assertEqual(row["persian_access"], "۱۴۰۴/۰۱/۰۱ ۰۹:۳۰")
        self.assertRegex(row["persian_creation"], "^[۰-۹]{4}/[۰-۹]{2}/[۰-۹]{2} [۰-۹]{2}:[۰-۹]{2}$")

    def test_text_order_is_the_order_of_time(self):
        # Zero padding: 1403/12/30 before 1404/01/01 before 1405/06/31, in either digits.
        for columns in (self.columns, self.persian):
            written = [self.row(columns, name)["persian_write"] for name in ("eve.txt", "nowruz.txt", "IMG_1001.JPG")]
            self.assertEqual(sorted(written), written)

    def test_creation_date_and_names_as_the_library_gives_them(self):
        # The creation stamp cannot be set: the cells must be what the library answers, as the
        # console host shows it, with the time cut to minutes.
        for name in self.files:
            with self.subTest(name):
                [[_, date, time_of_day, month, weekday]] = pfhost(
                    "show", "--tsv", "-f", "creationdate", "-f", "creationtime", "-f", "Fa, Month",
                    "-f", "Fa, Day of the Week", self.path(name))
                row = self.row(self.columns, name)
                self.assertEqual(row["persian_creation"], date + " " + time_of_day[:5])
                self.assertEqual(row["persian_month"], month)
                # Tuesday as Persian writes it (see NamesTest); every other name as it is.
                self.assertEqual(row["persian_weekday"], weekday.replace("\u200f", "\u200c"))
                self.assertEqual(self.row(self.persian, name)["persian_month"], month)

    def test_learned_names_match_the_library_on_every_call(self):
        # A second and a third pass answer from the learned names: the same cells.
        first = [self.columns.cells(self.path(name)) for name in self.files]
        self.assertTrue(self.columns._month_names and self.columns._weekday_names)
        self.assertEqual([self.columns.cells(self.path(name)) for name in self.files], first)
        fresh = persian_fields.open_columns(candidates=[LIBRARY])
        self.assertEqual([fresh.cells(self.path(name)) for name in self.files], first)

    def test_raw_companion(self):
        cases = [
            ("IMG_1001.JPG", "yes", "بله"),  # the twin's raw file is there
            ("IMG_1001.CR2", "yes", "بله"),  # and the reverse
            ("IMG_1002.jpg", "no", "خیر"),  # no raw file of that name
            ("DSC_7.cr2", "no", "خیر"),  # no JPEG of that name
            ("nowruz.txt", "", ""),  # neither a JPEG nor a raw file: no value
        ]
        for name, english, persian in cases:
            with self.subTest(name):
                self.assertEqual(self.row(self.columns, name)["persian_raw"], english)
                self.assertEqual(self.row(self.persian, name)["persian_raw"], persian)

    def test_uri_of_a_local_file(self):
        uri = "file://" + quote(self.path("nowruz.txt"))
        self.assertEqual(self.columns.cells_for_uri(uri), self.columns.cells(self.path("nowruz.txt")))
        self.assertEqual(self.columns.cells_for_uri(uri)[0], "1404/01/01 09:30")

    def test_empty_cells_for_what_the_library_cannot_answer(self):
        empty = ("",) * 6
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

    def test_a_name_that_is_not_utf8_even_when_it_exists(self):
        # The library takes UTF-16 paths: a file whose name is no UTF-8 cannot be named to it.
        path = os.fsencode(self.folder) + b"/latin1-\xe9.txt"
        with open(path, "wb"):
            pass
        try:
            uri = "file://" + quote(os.fsencode(self.folder)) + "/latin1-%E9.txt"
            self.assertEqual(self.columns.cells_for_uri(uri), ("",) * 6)
        finally:
            os.remove(path)


class ShuffledLibrary:
    """The real library behind another catalogue: its rows in reverse order, less those named in
    `dropped`. A value call for an index of this catalogue goes to the real row."""

    def __init__(self, dropped=()):
        real = ctypes.CDLL(LIBRARY)
        get_field, get_value = real.ContentGetSupportedField, real.ContentGetValueW
        get_field.argtypes = (ctypes.c_int32, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32)
        get_value.argtypes = (ctypes.c_char_p, ctypes.c_int32, ctypes.c_int32, ctypes.c_void_p, ctypes.c_int32,
                              ctypes.c_int32)
        name, units = ctypes.create_string_buffer(256), ctypes.create_string_buffer(256)
        rows = []
        while (field_type := get_field(len(rows), name, units, 256)) != 0:
            rows.append((name.value, field_type))
        order = [index for index in reversed(range(len(rows))) if rows[index][0].decode() not in dropped]

        def shuffled_field(index, name_buffer, units_buffer, size):
            if not 0 <= index < len(order):
                return 0
            name_buffer.value, units_buffer.value = rows[order[index]][0], b""
            return rows[order[index]][1]

        def shuffled_value(path, index, unit, value, capacity, flags):
            return get_value(path, order[index] if 0 <= index < len(order) else index, unit, value, capacity, flags)

        self.ContentGetSupportedField, self.ContentGetValueW = shuffled_field, shuffled_value


@unittest.skipUnless(os.path.isfile(LIBRARY), "set PERSIAN_FIELDS_LIBRARY to the built library")
class CatalogueTest(unittest.TestCase):
    """The columns find their fields by name in the catalogue the library gives."""

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="pf-catalogue-")
        self.addCleanup(self.scratch.cleanup)
        self.photo = os.path.join(self.scratch.name, "IMG_1.JPG")
        for name in ("IMG_1.JPG", "IMG_1.CR2"):
            with open(os.path.join(self.scratch.name, name), "wb"):
                pass
        os.utime(self.photo, (stamp("2025-03-21 09:30:15"), stamp("2025-03-21 09:30:15")))
        self.real = persian_fields.Columns(ctypes.CDLL(LIBRARY))

    def test_rows_in_another_order(self):
        columns = persian_fields.Columns(ShuffledLibrary())
        self.assertEqual(columns.columns, self.real.columns)
        self.assertEqual(columns.cells(self.photo), self.real.cells(self.photo))
        self.assertEqual(columns.cells(self.photo)[0], "1404/01/01 09:30")

    def test_a_field_the_catalogue_lacks_takes_its_column_away(self):
        cases = [
            ("JPG+RAW present", ["persian_raw"]),
            ("Fa, Month", ["persian_month"]),
            ("accesstime", ["persian_access"]),
            ("writedate", ["persian_write"]),
            ("creationdate", ["persian_creation", "persian_month", "persian_weekday"]),
        ]
        real = dict(zip(self.real.attributes, self.real.cells(self.photo)))
        for field, gone in cases:
            with self.subTest(field):
                columns = persian_fields.Columns(ShuffledLibrary(dropped=(field,)))
                self.assertEqual(list(columns.attributes), [a for a in self.real.attributes if a not in gone])
                self.assertEqual(dict(zip(columns.attributes, columns.cells(self.photo))),
                                 {a: cell for a, cell in real.items() if a not in gone})


class ScriptedLibrary:
    """The real library, but the date and time fields of one stamp answer from a script:
    `stamps(call)` gives the stamp ((date), (time)) that the library sees at the call-th value
    call (0-based), as if the file changed then; with `names` (date -> (month, weekday)) the
    names answer for the creation date of that moment too. `weekday` replaces every weekday
    name."""

    def __init__(self, stamp_fields=("writedate", "writetime"), stamps=None, names=None, weekday=None):
        real = ctypes.CDLL(LIBRARY)
        get_field, get_value = real.ContentGetSupportedField, real.ContentGetValueW
        get_field.argtypes = (ctypes.c_int32, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32)
        name = ctypes.create_string_buffer(256)
        units = ctypes.create_string_buffer(256)
        index = {}
        while get_field(len(index), name, units, 256) != 0:
            index[name.value.decode()] = len(index)
        date_field, time_field = index[stamp_fields[0]], index[stamp_fields[1]]
        month_field, weekday_field = index["Fa, Month"], index["Fa, Day of the Week"]
        self.calls = 0

        def wide(value, text):
            data = (text + "\0").encode("utf-16-le")
            ctypes.memmove(value, data, len(data))
            return 11

        def scripted_value(path, field, unit, value, capacity, flags):
            call, self.calls = self.calls, self.calls + 1
            if stamps is not None and field in (date_field, time_field):
                date, time_of_day = stamps(call)
                struct.pack_into("<3H", value, 0, *(date if field == date_field else time_of_day))
                return 4 if field == date_field else 5
            if names is not None and field in (month_field, weekday_field):
                month, day = names[stamps(call)[0]]
                return wide(value, month if field == month_field else day)
            if weekday is not None and field == weekday_field:
                return wide(value, weekday)
            return get_value(path, field, unit, value, capacity, flags)

        self.ContentGetSupportedField, self.ContentGetValueW = get_field, scripted_value


@unittest.skipUnless(os.path.isfile(LIBRARY), "set PERSIAN_FIELDS_LIBRARY to the built library")
class StampTest(unittest.TestCase):
    """A date and a time come from two calls; a cell never joins the date of one stamp to the
    time of another when the file changes between them."""

    BEFORE = ((1403, 12, 30), (23, 59, 0))
    AFTER = ((1404, 1, 1), (0, 1, 0))

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="pf-stamps-")
        self.addCleanup(self.scratch.cleanup)
        self.file = os.path.join(self.scratch.name, "notes.txt")
        with open(self.file, "wb"):
            pass

    def test_a_change_at_any_call(self):
        # The stamp changes once, before the call-th call: every cell of that stamp is the one
        # before or the one after, whole.
        for stamp_fields, attribute in ((("writedate", "writetime"), "persian_write"),
                                        (("creationdate", "creationtime"), "persian_creation"),
                                        (("accessdate", "accesstime"), "persian_access")):
            for change in range(12):
                with self.subTest(attribute, change=change):
                    library = ScriptedLibrary(stamp_fields,
                                              lambda call: self.BEFORE if call < change else self.AFTER)
                    columns = persian_fields.Columns(library)
                    cell = dict(zip(columns.attributes, columns.cells(self.file)))[attribute]
                    self.assertIn(cell, ("1403/12/30 23:59", "1404/01/01 00:01"))

    def test_a_stamp_that_keeps_changing_gives_an_empty_cell(self):
        # A new stamp, of another day, at every call: no two reads agree, and no cell is made up
        # from them.
        def moving(call):
            return (1404, 1, 1 + call % 28), (call % 24, 0, 0)

        columns = persian_fields.Columns(ScriptedLibrary(stamps=moving))
        cells = dict(zip(columns.attributes, columns.cells(self.file)))
        self.assertEqual(cells["persian_write"], "")
        self.assertRegex(cells["persian_creation"], r"^\d{4}/\d\d/\d\d \d\d:\d\d$")  # the others as usual

    def test_creation_names_of_the_date_shown(self):
        # The creation date moves from one day to the next while the names are asked: the month
        # and weekday shown are those of the date shown, and only such pairs are learned.
        names = {self.BEFORE[0]: ("اسفند", "پنجشنبه"), self.AFTER[0]: ("فروردین", "جمعه")}
        shown = {"1403/12/30 23:59": names[self.BEFORE[0]], "1404/01/01 00:01": names[self.AFTER[0]]}
        for change in range(8):
            with self.subTest(change=change):
                library = ScriptedLibrary(("creationdate", "creationtime"),
                                          lambda call: self.BEFORE if call < change else self.AFTER, names)
                columns = persian_fields.Columns(library)
                for _ in range(2):  # asked, then from the learned names
                    cells = dict(zip(columns.attributes, columns.cells(self.file)))
                    self.assertIn(cells["persian_creation"], shown)
                    self.assertEqual((cells["persian_month"], cells["persian_weekday"]),
                                     shown[cells["persian_creation"]])
                for date, weekday in columns._weekday_names.items():
                    self.assertEqual(weekday, names[date][1])
                for month, name in columns._month_names.items():
                    self.assertEqual(name, {12: "اسفند", 1: "فروردین"}[month])


@unittest.skipUnless(os.path.isfile(LIBRARY), "set PERSIAN_FIELDS_LIBRARY to the built library")
class NamesTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="pf-names-")
        self.addCleanup(self.scratch.cleanup)
        self.file = os.path.join(self.scratch.name, "notes.txt")
        with open(self.file, "wb"):
            pass

    def test_tuesday_as_persian_writes_it(self):
        # The library's Tuesday holds a RIGHT-TO-LEFT MARK between its words (the interface's
        # text); the column shows a ZERO WIDTH NON-JOINER there, and every other name as it is.
        cases = [
            ("\u0633\u0647\u200f\u0634\u0646\u0628\u0647", "\u0633\u0647\u200c\u0634\u0646\u0628\u0647"),  # Tuesday
            ("\u06cc\u06a9\u0634\u0646\u0628\u0647", "\u06cc\u06a9\u0634\u0646\u0628\u0647"),  # Sunday
            ("\u062c\u0645\u0639\u0647", "\u062c\u0645\u0639\u0647"),  # Friday
        ]
        for library_text, shown in cases:
            with self.subTest(shown):
                columns = persian_fields.Columns(ScriptedLibrary(weekday=library_text), persian=True)
                cells = dict(zip(columns.attributes, columns.cells(self.file)))
                self.assertEqual(cells["persian_weekday"], shown)
                # Learned as shown: the next file of that day gets the same text.
                self.assertEqual(dict(zip(columns.attributes, columns.cells(self.file)))["persian_weekday"], shown)


@unittest.skipUnless(os.path.isfile(LIBRARY), "set PERSIAN_FIELDS_LIBRARY to the built library")
class PhotoNameTest(unittest.TestCase):
    """"JPG+RAW present" is asked only for names it can have a value for: for every other name
    the library has none, so leaving the call out changes no cell."""

    def test_the_names_left_out_have_no_value(self):
        names = ["IMG_1.JPG", "img_1.jpg", "IMG_1.Jpg", "IMG_1.CR2", "a.cam", "a.CCD", "a.crw", "a.Raw",
                 "IMG_1.JPEG", "IMG_1.PNG", "IMG_1.NEF", "IMG_1.jpg ", "IMG_1.jpg.txt", "IMG.CR2.JPG", "noextension",
                 ".jpg", "IMG_1.\u01f0pg", "IMG_1.JP\u0120", "IMG_1.jpǤ", "photo.\uff2a\uff30\uff27"]
        library = ctypes.CDLL(LIBRARY)
        get = library.ContentGetValueW
        get.argtypes = (ctypes.c_char_p, ctypes.c_int32, ctypes.c_int32, ctypes.c_void_p, ctypes.c_int32,
                        ctypes.c_int32)
        buffer = ctypes.create_string_buffer(256)
        raw_field = 25
        with tempfile.TemporaryDirectory(prefix="pf-photo-names-") as scratch:
            folders = [scratch, os.path.join(scratch, "Photos.JPG"), os.path.join(scratch, "x" * 200 + ".CR2")]
            for folder in folders[1:]:
                os.mkdir(folder)
            for folder in folders:
                for name in names:
                    path = os.path.join(folder, name)
                    with self.subTest(path=path[len(scratch):]):
                        with open(path, "wb"):
                            pass
                        wide = (path + "\0").encode("utf-16-le")
                        answered = get(wide, raw_field, 0, buffer, 256, 0) == 6
                        if not persian_fields.may_be_photo(path, len(wide) // 2 - 1):
                            self.assertFalse(answered)
            # And the other way: the names that have a value are asked.
            for name in names[:8]:
                path = os.path.join(scratch, name)
                self.assertTrue(persian_fields.may_be_photo(path, len(path)))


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
            environ={"PERSIAN_FIELDS_LIBRARY": "/opt/pf/libpersianfields.so"}, home="/home/u", here="/ext")
        self.assertEqual(places, ["/opt/pf/libpersianfields.so", "/usr/lib/persian-fields/libpersianfields.so",
                                  "/home/u/.local/lib/persian-fields/libpersianfields.so",
                                  "/ext/libpersianfields.so"])
        self.assertEqual(persian_fields.library_candidates(environ={}, home="/home/u", here="/ext")[0],
                         "/usr/lib/persian-fields/libpersianfields.so")

    @unittest.skipUnless(os.path.isfile(LIBRARY), "set PERSIAN_FIELDS_LIBRARY to the built library")
    def test_a_name_without_a_folder_is_the_file_in_the_working_folder(self):
        # dlopen looks for a name without a slash on the library path, not in the working folder:
        # the file that was found there must be the one loaded.
        with tempfile.TemporaryDirectory() as scratch:
            shutil.copy(LIBRARY, os.path.join(scratch, "libpersianfields.so"))
            here = os.getcwd()
            os.chdir(scratch)
            try:
                places = persian_fields.library_candidates(environ={"PERSIAN_FIELDS_LIBRARY": "libpersianfields.so"})
                library, path = persian_fields.load_library(places[:1])
            finally:
                os.chdir(here)
            self.assertEqual(places[0], os.path.join(os.path.realpath(scratch), "libpersianfields.so"))
            self.assertEqual(path, places[0])
            self.assertIsInstance(library, ctypes.CDLL)
            self.assertEqual(library._name, path)

    @unittest.skipUnless(os.path.isfile(LIBRARY), "set PERSIAN_FIELDS_LIBRARY to the built library")
    def test_first_that_loads_wins(self):
        with tempfile.TemporaryDirectory() as scratch:
            not_a_library = os.path.join(scratch, "libpersianfields.so")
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
                "    assert p.update_file_info(None) is None\n"
                "print('done')\n" % (os.path.dirname(HERE), os.path.join(scratch, "libpersianfields.so")))
            result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
            self.assertEqual(result.stdout, "done\n", result.stderr)
            lines = result.stderr.splitlines()
            self.assertEqual(len(lines), 1, result.stderr)
            self.assertIn("persian-fields", lines[0])
            self.assertIn("no persian-fields library could be loaded", lines[0])
            self.assertIn(os.path.join(scratch, "libpersianfields.so"), lines[0])
            self.assertIn("PERSIAN_FIELDS_LIBRARY", lines[0])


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
    def add_string_attribute(self, name, value):
        self.attributes[name] = value

report = {"providers": len(found), "columns": [], "cells": []}
providers = [kind() for kind in found]  # kept for the process's life, as the binding keeps them
for provider in providers:
    for column in provider.get_columns():
        report["columns"].append([column.props.name, column.props.attribute, column.props.label,
                                  type(column).__module__ + "." + type(column).__name__])
    file = File("file://" + quote(path))
    provider.update_file_info(file)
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


@unittest.skipUnless(os.path.isfile(LIBRARY), "set PERSIAN_FIELDS_LIBRARY to the built library")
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
        names = ["persian_write", "persian_creation", "persian_access", "persian_month", "persian_weekday",
                 "persian_raw"]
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
                self.assertEqual(cells["persian_write"], "1404/01/01 09:30")
                self.assertEqual(cells["persian_raw"], "")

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
                    self.assertEqual(len(report["columns"]), 6)
                    # Only the first provider fills the cells: each attribute is set once.
                    self.assertEqual([len(cells) for cells in report["cells"]], [6] + [0] * (providers - 1))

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
            "    def add_string_attribute(self, name, value): self.attributes[name] = value\n"
            "provider = m.PersianColumnsProvider()\n"
            "for uri in (None, 'smb://server/share/a.jpg'):\n"
            "    file = File(uri); provider.update_file_info(file)\n"
            "    print(sorted(file.attributes.items()))\n" % os.path.dirname(HERE))
        if "Nautilus" not in BINDINGS:
            self.skipTest("GNOME Files' binding (python3-nautilus) is not installed")
        result = subprocess.run([PYTHON, "-c", script], capture_output=True, text=True)
        self.assertEqual(result.stderr, "")
        empty = str(sorted((attribute, "") for attribute in self.columns_names()))
        self.assertEqual(result.stdout.splitlines(), [empty, empty])

    @staticmethod
    def columns_names():
        return [column[0] for column in persian_fields.COLUMNS]


if __name__ == "__main__":
    unittest.main()
