"""Persian columns for GNOME Files: Solar Hijri dates, Persian month and weekday names and
"JPG+RAW present", from the persian-fields library.

GNOME Files loads this module through its Python binding (python3-nautilus) from
~/.local/share/nautilus-python/extensions/ or /usr/share/nautilus-python/extensions/. It offers
six columns to the list view:

  persian_write      last write, Solar Hijri date and local time: 1404/01/01 09:30
  persian_creation   creation, the same way
  persian_access     last access, the same way
  persian_month      the Persian name of the month of the creation date
  persian_weekday    the Persian name of the weekday of the creation date
  persian_raw        whether a JPEG has a camera raw file beside it, or the reverse

Every value comes from the library's exports, exactly as a file manager that loads content
plug-ins gets it; nothing here knows a calendar. Dates and times are zero padded, so that the
list view's text sort is the order of time. In a Persian locale (fa) the labels and yes/no are
Persian and the digits Persian (۱۴۰۴/۰۱/۰۱ ۰۹:۳۰); otherwise English and Latin digits.

A file the library cannot answer for (a location that is not a local file, a name that is not
valid UTF-8 or holds a zero, a file that is gone) gets empty cells. Without the library the module
logs one message and offers no columns.

The library is looked for, first found wins:
  1. the file that PERSIAN_FIELDS_LIBRARY names;
  2. /usr/lib/persian-fields/libpersianfields.so (the Debian package);
  3. ~/.local/lib/persian-fields/libpersianfields.so (the Linux archive unpacked into ~/.local);
  4. libpersianfields.so beside this module.

GNOME Files asks for the cells on its main thread, file after file; one Columns object serves them
with buffers and call signatures made once. It is not meant to be shared between threads.
"""

import ctypes
import os
import struct
import sys
from urllib.parse import unquote_to_bytes

LIBRARY_VARIABLE = "PERSIAN_FIELDS_LIBRARY"
LIBRARY_FILE = "libpersianfields.so"
LOG_DOMAIN = "persian-fields"

# Codes of the plug-in interface (include/persianfields.h).
_NO_MORE_FIELDS = 0
_DATE = 4
_TIME = 5
_BOOLEAN = 6
_STRING = 8
_WIDE_STRING = 11
_LAST_FIELD_INDEX = 1000  # a catalogue longer than this is not one

# One value buffer for every call: a date, a time, a 32-bit yes/no or a name of up to 127 units.
_CAPACITY = 256
_THREE_NUMBERS = struct.Struct("<3H")
_NUMBER32 = struct.Struct("<i")

# The catalogue names of the fields behind the columns, and the type each must declare.
_FIELDS = {
    "writedate": _DATE,
    "writetime": _TIME,
    "creationdate": _DATE,
    "creationtime": _TIME,
    "accessdate": _DATE,
    "accesstime": _TIME,
    "Fa, Month": _STRING,
    "Fa, Day of the Week": _STRING,
    "JPG+RAW present": _BOOLEAN,
}

# The columns: attribute (also the column's name in GNOME Files' settings), the fields it needs,
# English label and description, Persian label and description.
COLUMNS = (
    ("persian_write", ("writedate", "writetime"),
     "Modified (Solar Hijri)", "Date and time of the last change, in the Solar Hijri calendar",
     "تاریخ تغییر", "تاریخ و ساعت آخرین تغییر، به تقویم هجری شمسی"),
    ("persian_creation", ("creationdate", "creationtime"),
     "Created (Solar Hijri)", "Date and time of creation, in the Solar Hijri calendar",
     "تاریخ ایجاد", "تاریخ و ساعت ایجاد، به تقویم هجری شمسی"),
    ("persian_access", ("accessdate", "accesstime"),
     "Accessed (Solar Hijri)", "Date and time of the last access, in the Solar Hijri calendar",
     "تاریخ دسترسی", "تاریخ و ساعت آخرین دسترسی، به تقویم هجری شمسی"),
    ("persian_month", ("creationdate", "Fa, Month"),
     "Month created (Persian)", "The Persian name of the Solar Hijri month of the creation date",
     "ماه ایجاد", "نام ماه هجری شمسی تاریخ ایجاد"),
    ("persian_weekday", ("creationdate", "Fa, Day of the Week"),
     "Weekday created (Persian)", "The Persian name of the weekday of the creation date",
     "روز ایجاد", "نام روز هفتهٔ تاریخ ایجاد"),
    ("persian_raw", ("JPG+RAW present",),
     "JPG+RAW present", "Whether a JPEG photo has a camera raw file of the same name beside it, or the reverse",
     "JPG+RAW موجود", "آیا کنار عکس JPEG فایل خام دوربین با همان نام هست، یا برعکس"),
)

_WORDS = {False: ("yes", "no"), True: ("بله", "خیر")}
_PERSIAN_DIGITS = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")


def library_candidates(environ=None, home=None, here=None):
    """The places to look for the library, in order."""
    environ = os.environ if environ is None else environ
    home = os.path.expanduser("~") if home is None else home
    here = os.path.dirname(os.path.abspath(__file__)) if here is None else here
    places = []
    if environ.get(LIBRARY_VARIABLE):
        places.append(environ[LIBRARY_VARIABLE])
    places.append(os.path.join("/usr/lib/persian-fields", LIBRARY_FILE))
    places.append(os.path.join(home, ".local/lib/persian-fields", LIBRARY_FILE))
    places.append(os.path.join(here, LIBRARY_FILE))
    return places


def is_persian_locale(environ=None):
    """Whether the user reads Persian: the first language that LANGUAGE, LC_ALL, LC_MESSAGES or
    LANG names (the order in which GLib and gettext look) is fa."""
    environ = os.environ if environ is None else environ
    for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
        value = environ.get(variable)
        if value:
            language = value.split(":")[0].split("_")[0].split(".")[0].split("@")[0]
            return language == "fa"
    return False


def load_library(candidates):
    """The first candidate that loads and exports what the columns call: (library, path), or
    (None, a text saying what was tried)."""
    tried = []
    for path in candidates:
        if not os.path.isfile(path):
            tried.append(path + " (none)")
            continue
        try:
            library = ctypes.CDLL(path)
            library.ContentGetSupportedField
            library.ContentGetValueW
        except (OSError, AttributeError) as error:
            tried.append("%s (%s)" % (path, error))
            continue
        return library, path
    return None, "; ".join(tried)


def _read_catalogue(library):
    """Field name -> (index, declared type), read through ContentGetSupportedField."""
    get_field = library.ContentGetSupportedField
    get_field.argtypes = (ctypes.c_int32, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32)
    get_field.restype = ctypes.c_int32
    name = ctypes.create_string_buffer(_CAPACITY)
    units = ctypes.create_string_buffer(_CAPACITY)
    catalogue = {}
    for index in range(_LAST_FIELD_INDEX):
        field_type = get_field(index, name, units, _CAPACITY)
        if field_type == _NO_MORE_FIELDS:
            break
        catalogue.setdefault(name.value.decode("latin-1"), (index, field_type))
    return catalogue


class Columns:
    """The cells of the six columns for one file after another, through one loaded library."""

    def __init__(self, library, persian=False):
        catalogue = _read_catalogue(library)
        index = {}
        for field, declared in _FIELDS.items():
            entry = catalogue.get(field)
            if entry is not None and entry[1] == declared:
                index[field] = entry[0]
        self.persian = persian
        # The columns whose fields all are in the catalogue, in the order of COLUMNS.
        self.columns = [(attribute, fa_label if persian else label, fa_text if persian else text)
                        for attribute, fields, label, text, fa_label, fa_text in COLUMNS
                        if all(field in index for field in fields)]
        self.attributes = tuple(column[0] for column in self.columns)
        shown = set(self.attributes)
        self._keep = tuple(attribute in shown for attribute, *_ in COLUMNS)
        self._empty = ("",) * len(self.attributes)
        self._fields = tuple(index.get(field, -1) for field in _FIELDS)
        self._yes, self._no = _WORDS[persian]

        get_value = library.ContentGetValueW
        get_value.argtypes = (ctypes.c_char_p, ctypes.c_int32, ctypes.c_int32, ctypes.c_void_p,
                              ctypes.c_int32, ctypes.c_int32)
        get_value.restype = ctypes.c_int32
        self._get = get_value
        self._buffer = ctypes.create_string_buffer(_CAPACITY)
        self._address = ctypes.addressof(self._buffer)
        # Names learned from the library: month number -> month name, and creation date ->
        # weekday name. See _names.
        self._month_names = {}
        self._weekday_names = {}

    def cells_for_uri(self, uri):
        """The cells of a file named by a URI; empty unless it is a local file:/// URI."""
        if not uri.startswith("file:///"):
            return self._empty
        try:
            path = unquote_to_bytes(uri[7:]).decode("utf-8")
        except UnicodeDecodeError:
            return self._empty
        return self.cells(path)

    def cells(self, path):
        """The cells of the file at `path` (text), in the order of self.attributes."""
        if "\0" in path:
            return self._empty
        try:
            wide = (path + "\0").encode("utf-16-le")
        except UnicodeEncodeError:  # a lone surrogate: a name that is not valid UTF-8
            return self._empty
        get, address, buffer = self._get, self._address, self._buffer
        write_date, write_time, creation_date, creation_time, access_date, access_time, _, _, raw_field = self._fields

        # The last write first: when the library finds no file, every cell is empty. (A field
        # missing from the catalogue has the index -1, which no call is made for.)
        write = creation = access = month = weekday = raw = ""
        if write_date >= 0:
            if get(wide, write_date, 0, address, _CAPACITY, 0) != _DATE:
                return self._empty
            write = self._stamp(wide, _THREE_NUMBERS.unpack_from(buffer), write_time)
        if creation_date >= 0 and get(wide, creation_date, 0, address, _CAPACITY, 0) == _DATE:
            date = _THREE_NUMBERS.unpack_from(buffer)
            creation = self._stamp(wide, date, creation_time)
            month = self._month_names.get(date[1])
            weekday = self._weekday_names.get(date)
            if month is None or weekday is None:
                month, weekday = self._names(wide, date, month, weekday)
        if access_date >= 0 and get(wide, access_date, 0, address, _CAPACITY, 0) == _DATE:
            access = self._stamp(wide, _THREE_NUMBERS.unpack_from(buffer), access_time)
        if raw_field >= 0 and get(wide, raw_field, 0, address, _CAPACITY, 0) == _BOOLEAN:
            raw = self._yes if _NUMBER32.unpack_from(buffer)[0] else self._no

        cells = (write, creation, access, month, weekday, raw)
        if len(cells) != len(self.attributes):
            cells = tuple(cell for cell, keep in zip(cells, self._keep) if keep)
        return cells

    def _stamp(self, wide, date, time_field):
        """'YYYY/MM/DD HH:MM' of a date just read and the time of the same stamp; empty when the
        time cannot be had."""
        if time_field < 0 or self._get(wide, time_field, 0, self._address, _CAPACITY, 0) != _TIME:
            return ""
        hour, minute, _ = _THREE_NUMBERS.unpack_from(self._buffer)
        text = "%04d/%02d/%02d %02d:%02d" % (date[0], date[1], date[2], hour, minute)
        return text.translate(_PERSIAN_DIGITS) if self.persian else text

    def _names(self, wide, date, month, weekday):
        """The month and weekday names of the creation date `date`, just read, where `month` or
        `weekday` is None: asked of the library, and learned.

        The month name depends on nothing but the month's number, and the weekday name on
        nothing but the date, so each is asked once per month or per date and then taken from
        the learned tables. A name is learned only when the creation date read again after it
        is the one read before it: a name read while the file was replaced by another with
        another creation date is shown for this file, as the library gave it, but never kept. So
        the tables hold only what the library answers for their keys, and they cannot change a
        cell.
        """
        get, address, buffer = self._get, self._address, self._buffer
        month_field, weekday_field, date_field = self._fields[6], self._fields[7], self._fields[2]
        asked_month = month is None
        asked_weekday = weekday is None
        if asked_month:
            month = ""
            if month_field >= 0 and get(wide, month_field, 0, address, _CAPACITY, 0) == _WIDE_STRING:
                month = _wide_text(buffer.raw)
        if asked_weekday:
            weekday = ""
            if weekday_field >= 0 and get(wide, weekday_field, 0, address, _CAPACITY, 0) == _WIDE_STRING:
                weekday = _wide_text(buffer.raw)
        if get(wide, date_field, 0, address, _CAPACITY, 0) == _DATE and \
                _THREE_NUMBERS.unpack_from(buffer) == date:
            if asked_month and month:
                self._month_names[date[1]] = month
            if asked_weekday and weekday:
                if len(self._weekday_names) >= 4096:
                    self._weekday_names.clear()
                self._weekday_names[date] = weekday
        return month, weekday


def _wide_text(raw):
    """The UTF-16 text before the first zero unit of `raw`."""
    end = raw.find(b"\0\0")
    while end >= 0 and end % 2:
        end = raw.find(b"\0\0", end + 1)
    return raw[: end if end >= 0 else len(raw) & ~1].decode("utf-16-le", "replace")


def log(message):
    """One line in GNOME Files' log, under this module's domain."""
    try:
        from gi.repository import GLib
        GLib.log_variant(LOG_DOMAIN, GLib.LogLevelFlags.LEVEL_MESSAGE,
                         GLib.Variant("a{sv}", {"MESSAGE": GLib.Variant("s", message)}))
    except Exception:  # no GLib: standard error, which is where GLib would write too
        sys.stderr.write("%s: %s\n" % (LOG_DOMAIN, message))


def open_columns(candidates=None, environ=None):
    """Columns over the first library found, or None after one message in the log."""
    library, found = load_library(library_candidates(environ) if candidates is None else candidates)
    if library is None:
        log("no persian-fields library could be loaded, so there are no Persian columns; tried: "
            + found + ". Install the persian-fields package or set " + LIBRARY_VARIABLE + ".")
        return None
    return Columns(library, is_persian_locale(environ))


_shared = []


def shared_columns():
    """The one Columns object of the process, made on first use (None without a library)."""
    if not _shared:
        _shared.append(open_columns())
    return _shared[0]


try:
    import gi

    gi.require_version("Nautilus", "4.0")
    from gi.repository import GObject, Nautilus
except (ImportError, ValueError):  # not inside GNOME Files: the module serves its tests
    Nautilus = None

if Nautilus is not None:

    class PersianColumnsProvider(GObject.GObject, Nautilus.ColumnProvider, Nautilus.InfoProvider):
        """GNOME Files' side: the columns, and the cells of each file it lists."""

        def __init__(self):
            super().__init__()
            self._columns = shared_columns()

        def get_columns(self):
            if self._columns is None:
                return []
            return [Nautilus.Column(name=attribute, attribute=attribute, label=label, description=text)
                    for attribute, label, text in self._columns.columns]

        def update_file_info(self, file):
            columns = self._columns
            if columns is None:
                return
            try:
                cells = columns.cells_for_uri(file.get_uri())
            except Exception:  # never into the file manager's log: an empty row instead
                cells = columns._empty
            add = file.add_string_attribute
            for attribute, cell in zip(columns.attributes, cells):
                add(attribute, cell)
