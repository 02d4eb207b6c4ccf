"""The GNOME Files extension's columns against the real library and real files.

  PERSIAN_FIELDS_LIBRARY=build/linux-release/bin/libpersianfields.so \
      /usr/bin/python3 -m unittest discover -s integrations/nautilus/tests -p 'test_columns.py'

The files' stamps are set in Tehran time (TZ is set before anything converts a time), where
09:30 on 21 March 2025 is 1404/01/01 09:30.
"""

import ctypes
import os
import subprocess
import sys
import tempfile
import unittest
from urllib.parse import quote

os.environ["TZ"] = "Asia/Tehran"
import time  # noqa: E402

time.tzset()

HERE = os.path.dirname(os.path.abspath(__file__))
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
        cls.columns = persian_fields.open_columns(candidates=[LIBRARY], environ={"LANG": "en_US.UTF-8"})
        cls.persian = persian_fields.open_columns(candidates=[LIBRARY], environ={"LANG": "fa_IR.UTF-8"})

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
                self.assertEqual(row["persian_weekday"], weekday)
                self.assertEqual(self.row(self.persian, name)["persian_month"], month)

    def test_learned_names_match_the_library_on_every_call(self):
        # A second and a third pass answer from the learned names: the same cells.
        first = [self.columns.cells(self.path(name)) for name in self.files]
        self.assertTrue(self.columns._month_names and self.columns._weekday_names)
        self.assertEqual([self.columns.cells(self.path(name)) for name in self.files], first)
        fresh = persian_fields.open_columns(candidates=[LIBRARY], environ={})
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


class LocaleTest(unittest.TestCase):
    def test_persian_locale(self):
        cases = [
            ({"LANG": "fa_IR.UTF-8"}, True),
            ({"LANG": "fa_IR"}, True),
            ({"LANG": "fa"}, True),
            ({"LANG": "fa_AF.UTF-8"}, True),
            ({"LANG": "en_US.UTF-8"}, False),
            ({"LANG": "fr_FR.UTF-8"}, False),
            ({"LANG": "fur_IT.UTF-8"}, False),  # Friulian is not Persian
            ({"LANG": "C.UTF-8"}, False),
            ({}, False),
            # LANGUAGE, then LC_ALL, then LC_MESSAGES, then LANG: the first one set decides.
            ({"LANGUAGE": "fa:en", "LANG": "en_US.UTF-8"}, True),
            ({"LANGUAGE": "en_GB:fa", "LANG": "fa_IR.UTF-8"}, False),
            ({"LC_ALL": "fa_IR.UTF-8", "LANG": "en_US.UTF-8"}, True),
            ({"LC_MESSAGES": "en_US.UTF-8", "LANG": "fa_IR.UTF-8"}, False),
            ({"LANGUAGE": "", "LC_MESSAGES": "fa_IR.UTF-8"}, True),
        ]
        for environ, persian in cases:
            with self.subTest(environ):
                self.assertEqual(persian_fields.is_persian_locale(environ), persian)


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
        # In a process of its own, as GNOME Files loads the module: the provider is made, asked
        # for its columns and for a file's cells, and says why once on standard error.
        with tempfile.TemporaryDirectory() as scratch:
            script = (
                "import sys; sys.path.insert(0, %r)\n"
                "import persian_fields as m\n"
                "m.library_candidates = lambda *a, **k: [%r]\n"
                "assert m.shared_columns() is None and m.shared_columns() is None\n"
                "if m.Nautilus is not None:\n"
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


@unittest.skipUnless(os.path.isfile(LIBRARY), "set PERSIAN_FIELDS_LIBRARY to the built library")
@unittest.skipIf(persian_fields.Nautilus is None, "GNOME Files' Python binding (python3-nautilus) is not installed")
class ProviderTest(unittest.TestCase):
    """The provider as GNOME Files calls it, with a stand-in for GNOME Files' file object."""

    class File:
        def __init__(self, uri):
            self.uri = uri
            self.attributes = {}

        def get_uri(self):
            return self.uri

        def add_string_attribute(self, name, value):
            self.attributes[name] = value

    def setUp(self):
        persian_fields._shared[:] = [persian_fields.open_columns(candidates=[LIBRARY], environ={})]
        self.provider = persian_fields.PersianColumnsProvider()

    def tearDown(self):
        persian_fields._shared[:] = []

    def test_columns(self):
        columns = self.provider.get_columns()
        self.assertEqual([column.props.name for column in columns],
                         ["persian_write", "persian_creation", "persian_access", "persian_month",
                          "persian_weekday", "persian_raw"])
        self.assertEqual([column.props.attribute for column in columns], [column.props.name for column in columns])
        self.assertEqual(columns[0].props.label, "Modified (Solar Hijri)")
        self.assertTrue(all(column.props.description for column in columns))

    def test_every_cell_is_set(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "nowruz.txt")
            with open(path, "wb"):
                pass
            os.utime(path, (stamp("2025-03-21 09:30:15"), stamp("2025-03-21 09:30:15")))
            file = self.File("file://" + quote(path))
            self.assertIsNone(self.provider.update_file_info(file))
            self.assertEqual(set(file.attributes), set(self.provider._columns.attributes))
            self.assertEqual(file.attributes["persian_write"], "1404/01/01 09:30")
            self.assertEqual(file.attributes["persian_raw"], "")

    def test_no_exception_reaches_the_file_manager(self):
        # A file object that fails to give its URI: an empty row, nothing raised.
        class Broken(self.File):
            def get_uri(self):
                raise RuntimeError("no URI")

        for file in (Broken("x"), self.File("smb://server/share/a.jpg")):
            with self.subTest(file.uri):
                self.provider.update_file_info(file)
                self.assertEqual(file.attributes, {attribute: "" for attribute in self.provider._columns.attributes})


if __name__ == "__main__":
    unittest.main()
