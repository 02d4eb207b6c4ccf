"""Persian columns for GNOME Files, Nemo and Caja: Solar Hijri dates, Persian month and weekday
names and "JPG+RAW present", from the persian-fields library.

The three file managers take Python extensions through bindings of one design: GNOME Files
through python3-nautilus (the Nautilus 4.0 API, or 3.0 where that is what the system has), Nemo
through nemo-python (Nemo 3.0), Caja through python3-caja (Caja 2.0). Each looks in its own
folders, for instance:

  GNOME Files  ~/.local/share/nautilus-python/extensions/  /usr/share/nautilus-python/extensions/
  Nemo         ~/.local/share/nemo-python/extensions/      /usr/share/nemo-python/extensions/
  Caja         ~/.local/share/caja-python/extensions/      /usr/share/caja-python/extensions/

This one file serves all three: it takes the binding of the program it is loaded into, by the
program's name (GLib.get_prgname(): org.gnome.Nautilus, nemo, caja). It offers six columns to
the list view:

  persian_write      last write, Solar Hijri date and local time: 1404/01/01 09:30
  persian_creation   creation, the same way
  persian_access     last access, the same way
  persian_month      the Persian name of the month of the creation date
  persian_weekday    the Persian name of the weekday of the creation date
  persian_raw        whether a JPEG has a camera raw file beside it, or the reverse

Every value comes from the library's exports, exactly as a file manager that loads content
plug-ins gets it; nothing here knows a calendar. Dates and times are zero padded, so that the
list view's text sort is the order of time. When the file manager itself is shown in Persian
(its own translation catalogue is the Persian one) the labels and yes/no are Persian and the
digits Persian (۱۴۰۴/۰۱/۰۱ ۰۹:۳۰); otherwise English and Latin digits. Tuesday is written as
Persian writes it, with a zero-width non-joiner between its two words.

A file the library cannot answer for (a location that is not a local file, a name that is not
valid UTF-8 or holds a zero, a file that is gone) gets empty cells. Without the library the module
logs one message and offers no columns.

The columns are offered once per process, however many copies of this file the file manager
finds (one from the package and one unpacked into ~/.local, say): see "One provider per process"
below.

The library is looked for, first found wins:
  1. the file that PERSIAN_FIELDS_LIBRARY names (a name without a folder is taken in the working
     folder);
  2. /usr/lib/persian-fields/libpersianfields.so (the Debian package);
  3. ~/.local/lib/persian-fields/libpersianfields.so (the Linux archive unpacked into ~/.local);
  4. libpersianfields.so beside this module.

The file managers ask for the cells on their main thread, file after file; one Columns object
serves them with a buffer made once. It is not meant to be shared between threads.
"""

import ctypes
import importlib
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

# The names that "JPG+RAW present" has a value for: a JPEG or a camera raw file, by the extension
# after the last dot of the path's first 259 units, in ASCII letters of either case. For any other
# name the library answers "no value" after looking the file up, so the call is not made. A path
# of 259 units or more is always asked: the library cuts it before it looks for the dot.
_PHOTO_EXTENSIONS = frozenset((".JPG", ".CAM", ".CCD", ".CR2", ".CRW", ".RAW"))
_PHOTO_PATH_UNITS = 259


def may_be_photo(path, units):
    """Whether "JPG+RAW present" can have a value for `path`, of `units` UTF-16 units. (Every
    extension that counts has a dot and three letters, so it is one of them exactly when the
    path's last four characters are.)"""
    if units >= _PHOTO_PATH_UNITS:
        return True
    extension = path[-4:]
    return extension.isascii() and extension.upper() in _PHOTO_EXTENSIONS


# How often a stamp is read again when it changed between the reads of its date and its time.
_STAMP_ATTEMPTS = 3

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

# The columns: attribute (also the column's name in the file managers' settings), the fields it
# needs, English label and description, Persian label and description.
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
    ("persian_month", ("creationdate", "creationtime", "Fa, Month"),
     "Month created (Persian)", "The Persian name of the Solar Hijri month of the creation date",
     "ماه ایجاد", "نام ماه هجری شمسی تاریخ ایجاد"),
    ("persian_weekday", ("creationdate", "creationtime", "Fa, Day of the Week"),
     "Weekday created (Persian)", "The Persian name of the weekday of the creation date",
     "روز ایجاد", "نام روز هفتهٔ تاریخ ایجاد"),
    ("persian_raw", ("JPG+RAW present",),
     "JPG+RAW present", "Whether a JPEG photo has a camera raw file of the same name beside it, or the reverse",
     "JPG+RAW موجود", "آیا کنار عکس JPEG فایل خام دوربین با همان نام هست، یا برعکس"),
)

_WORDS = {False: ("yes", "no"), True: ("بله", "خیر")}
_PERSIAN_DIGITS = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")

# The interface's names keep a RIGHT-TO-LEFT MARK between the two words of Tuesday (سه‌شنبه), and
# hosts compare them byte for byte, so the library keeps it. Drawn, it lets the words join
# («سهشنبه»); Persian writes a ZERO WIDTH NON-JOINER there, and so do the columns.
_AS_PERSIAN_WRITES = str.maketrans({"\u200f": "\u200c"})

# The file managers: the binding's namespace by the program's name, the versions of it that this
# module can serve (the first one the system has is taken), and the program's gettext domain.
HOSTS = {
    "Nautilus": (("4.0", "3.0"), "nautilus"),
    "Nemo": (("3.0",), "nemo"),
    "Caja": (("2.0",), "caja"),
}


def host_namespace(program):
    """The binding namespace for the program named `program` (GLib.get_prgname()), or None for a
    program that is none of the three file managers."""
    name = os.path.basename(program or "").lower()
    if name in ("nautilus", "org.gnome.nautilus"):
        return "Nautilus"
    if name == "nemo" or name.startswith("nemo-"):  # nemo-desktop draws the desktop's icons
        return "Nemo"
    if name == "caja":
        return "Caja"
    return None


def library_candidates(environ=None, home=None, here=None):
    """The places to look for the library, in order; all absolute."""
    environ = os.environ if environ is None else environ
    home = os.path.expanduser("~") if home is None else home
    here = os.path.dirname(os.path.abspath(__file__)) if here is None else here
    places = []
    if environ.get(LIBRARY_VARIABLE):
        # Absolute, so that the file checked is the file loaded: dlopen would look for a name
        # without a slash on the library path, not in the working folder.
        places.append(os.path.abspath(environ[LIBRARY_VARIABLE]))
    places.append(os.path.join("/usr/lib/persian-fields", LIBRARY_FILE))
    places.append(os.path.join(home, ".local/lib/persian-fields", LIBRARY_FILE))
    places.append(os.path.join(here, LIBRARY_FILE))
    return places


def catalogue_language(header):
    """The language of a gettext catalogue, from its header (the translation of ""): the code of
    its Language: field, else the name of its Language-Team: field; "" for no catalogue."""
    team = ""
    for line in header.splitlines():
        key, _, value = line.partition(":")
        key, value = key.strip().lower(), value.strip()
        if key == "language" and value:
            return value.replace("-", "_").split("_")[0].split("@")[0].lower()
        if key == "language-team":
            team = value.split("<")[0].split("(")[0].strip().lower()
    return {"persian": "fa", "farsi": "fa"}.get(team, team)


def host_shows_persian(domain, dgettext=None):
    """Whether the program whose gettext domain is `domain` shows itself in Persian: whether the
    catalogue that gettext finds for it, in this process and locale, is the Persian one.

    This is the program's own answer, so it follows gettext's rules as the program does
    (LANGUAGE only when the locale is not C, a locale that is not installed leaves the program
    in English), which no reading of the environment here could match."""
    if dgettext is None:
        import locale
        dgettext = getattr(locale, "dgettext", None)
        if dgettext is None:  # a Python built without gettext: nothing is translated
            return False
    try:
        header = dgettext(domain, "")
    except Exception:
        return False
    return catalogue_language(header) == "fa"


def load_library(candidates):
    """The first candidate that loads and exports what the columns call: (library, path), or
    (None, a text saying what was tried)."""
    tried = []
    for path in candidates:
        path = os.path.abspath(path)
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

        # The value call with ctypes' own conversions, which cost less than declared argument
        # types: the path is bytes (a char pointer), the buffer a ctypes array (a pointer), and
        # every number a small int (a C int, the interface's signed 32 bits).
        get_value = library.ContentGetValueW
        get_value.argtypes = None
        get_value.restype = ctypes.c_int
        self._get = get_value
        self._buffer = ctypes.create_string_buffer(_CAPACITY)
        # Names learned from the library: month number -> month name, and creation date ->
        # weekday name. See _creation.
        self._month_names = {}
        self._weekday_names = {}
        # Texts made once: date -> "YYYY/MM/DD " and (hour, minute) -> "HH:MM", in the digits
        # of the columns. Each is the text of its key alone, so a table cannot change a cell.
        self._date_texts = {}
        self._time_texts = {}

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
        get, buffer = self._get, self._buffer
        write_date, write_time, creation_date, creation_time, access_date, access_time, _, _, raw_field = self._fields

        # The last write first: when the library finds no file, every cell is empty. (A field
        # missing from the catalogue has the index -1, which no call is made for.)
        write = creation = access = month = weekday = raw = ""
        if write_date >= 0:
            if get(wide, write_date, 0, buffer, _CAPACITY, 0) != _DATE:
                return self._empty
            write = self._stamp(wide, write_date, write_time, _THREE_NUMBERS.unpack_from(buffer))
        if creation_date >= 0 and creation_time >= 0 and get(wide, creation_date, 0, buffer, _CAPACITY, 0) == _DATE:
            creation, month, weekday = self._creation(wide, _THREE_NUMBERS.unpack_from(buffer))
        if access_date >= 0 and get(wide, access_date, 0, buffer, _CAPACITY, 0) == _DATE:
            access = self._stamp(wide, access_date, access_time, _THREE_NUMBERS.unpack_from(buffer))
        if raw_field >= 0 and may_be_photo(path, len(wide) // 2 - 1) and \
                get(wide, raw_field, 0, buffer, _CAPACITY, 0) == _BOOLEAN:
            raw = self._yes if _NUMBER32.unpack_from(buffer)[0] else self._no

        cells = (write, creation, access, month, weekday, raw)
        if len(cells) != len(self.attributes):
            cells = tuple(cell for cell, keep in zip(cells, self._keep) if keep)
        return cells

    def _stamp(self, wide, date_field, time_field, date):
        """'YYYY/MM/DD HH:MM' of one stamp, whose date `date` was just read; empty when its time
        cannot be had.

        The date and the time come from two calls, and the file may change between them: the
        date is read again after the time, and the pair is shown only when both dates agree, so
        that a cell never joins the date of one stamp to the time of another."""
        if time_field < 0:
            return ""
        get, buffer, unpack = self._get, self._buffer, _THREE_NUMBERS.unpack_from
        for _ in range(_STAMP_ATTEMPTS):
            if get(wide, time_field, 0, buffer, _CAPACITY, 0) != _TIME:
                return ""
            hour, minute, _ = unpack(buffer)
            if get(wide, date_field, 0, buffer, _CAPACITY, 0) != _DATE:
                return ""
            again = unpack(buffer)
            if again == date:
                return self._text(date, hour, minute)
            date = again
        return ""

    def _creation(self, wide, date):
        """(stamp, month name, weekday name) of the creation date `date`, just read: the stamp
        as _stamp makes it, and the names of that same date.

        The month name depends on nothing but the month's number, and the weekday name on
        nothing but the date, so each is asked once per month or per date and then taken from
        the learned tables. The names are asked between the first read of the date and the one
        after the time, and they are shown and learned only when the two agree, like the time:
        names read while the file was replaced by another with another creation date are
        neither shown for this file nor kept. So the tables hold only what the library answers
        for their keys, and they cannot change a cell."""
        get, buffer, unpack = self._get, self._buffer, _THREE_NUMBERS.unpack_from
        month_field, weekday_field = self._fields[6], self._fields[7]
        date_field, time_field = self._fields[2], self._fields[3]
        for _ in range(_STAMP_ATTEMPTS):
            month = self._month_names.get(date[1])
            weekday = self._weekday_names.get(date)
            asked_month = month is None
            asked_weekday = weekday is None
            if asked_month:
                month = ""
                if month_field >= 0 and get(wide, month_field, 0, buffer, _CAPACITY, 0) == _WIDE_STRING:
                    month = _wide_text(buffer.raw)
            if asked_weekday:
                weekday = ""
                if weekday_field >= 0 and get(wide, weekday_field, 0, buffer, _CAPACITY, 0) == _WIDE_STRING:
                    weekday = _wide_text(buffer.raw).translate(_AS_PERSIAN_WRITES)
            if get(wide, time_field, 0, buffer, _CAPACITY, 0) != _TIME:
                return "", "", ""
            hour, minute, _ = unpack(buffer)
            if get(wide, date_field, 0, buffer, _CAPACITY, 0) != _DATE:
                return "", "", ""
            again = unpack(buffer)
            if again == date:
                if asked_month and month:
                    self._month_names[date[1]] = month
                if asked_weekday and weekday:
                    if len(self._weekday_names) >= 4096:
                        self._weekday_names.clear()
                    self._weekday_names[date] = weekday
                return self._text(date, hour, minute), month, weekday
            date = again
        return "", "", ""

    def _text(self, date, hour, minute):
        """'YYYY/MM/DD HH:MM', in the digits of the columns."""
        day = self._date_texts.get(date)
        if day is None:
            day = "%04d/%02d/%02d " % date
            if self.persian:
                day = day.translate(_PERSIAN_DIGITS)
            if len(self._date_texts) >= 4096:
                self._date_texts.clear()
            self._date_texts[date] = day
        clock = self._time_texts.get((hour, minute))
        if clock is None:
            clock = "%02d:%02d" % (hour, minute)
            if self.persian:
                clock = clock.translate(_PERSIAN_DIGITS)
            if len(self._time_texts) < 1440:  # a day's minutes, unless the library gives more
                self._time_texts[(hour, minute)] = clock
        return day + clock


def _wide_text(raw):
    """The UTF-16 text before the first zero unit of `raw`."""
    end = raw.find(b"\0\0")
    while end >= 0 and end % 2:
        end = raw.find(b"\0\0", end + 1)
    return raw[: end if end >= 0 else len(raw) & ~1].decode("utf-16-le", "replace")


def log(message):
    """One line in the file manager's log, under this module's domain."""
    try:
        from gi.repository import GLib
        GLib.log_variant(LOG_DOMAIN, GLib.LogLevelFlags.LEVEL_MESSAGE,
                         GLib.Variant("a{sv}", {"MESSAGE": GLib.Variant("s", message)}))
    except Exception:  # no GLib: standard error, which is where GLib would write too
        sys.stderr.write("%s: %s\n" % (LOG_DOMAIN, message))


def open_columns(candidates=None, persian=False, environ=None):
    """Columns over the first library found, or None after one message in the log."""
    library, found = load_library(library_candidates(environ) if candidates is None else candidates)
    if library is None:
        log("no persian-fields library could be loaded, so there are no Persian columns; tried: "
            + found + ". Install the persian-fields package or set " + LIBRARY_VARIABLE + ".")
        return None
    return Columns(library, persian)


_shared = []


def shared_columns(domain=None):
    """The one Columns object of the process, made on first use (None without a library), in
    Persian when the program of gettext domain `domain` shows itself in Persian."""
    if not _shared:
        _shared.append(open_columns(persian=domain is not None and host_shows_persian(domain)))
    return _shared[0]


# One provider per process.
#
# The bindings import each extension by its file name, one folder after another, so a second
# copy of this file under the same name is the module already imported: its classes are found a
# second time and the file manager makes a second provider of them, which offers every column
# again (GNOME Files then draws the list's header over itself, Caja fails). A copy under another
# name runs again, as a module of its own. Two guards, one for each case:
#   - the provider's GType name is the same in every copy, and the type system is one per
#     process: a copy that finds it registered defines no provider class at all;
#   - of the providers made from the one class, the first serves and the others offer nothing.
PROVIDER_TYPE_NAME = "PersianFieldsColumnProvider"


def _binding():
    """(namespace module, gettext domain) of the file manager this process is, or (None, None)
    in any other program, in one that already has the provider, or without the binding."""
    try:
        import gi

        from gi.repository import GLib, GObject
    except ImportError:
        return None, None
    try:
        GObject.type_from_name(PROVIDER_TYPE_NAME)
        return None, None  # another copy of this file serves this process
    except RuntimeError:
        pass
    namespace = host_namespace(GLib.get_prgname())
    if namespace is None:
        return None, None
    versions, domain = HOSTS[namespace]
    for version in versions:
        try:
            gi.require_version(namespace, version)
            module = importlib.import_module("gi.repository." + namespace)
        except (ImportError, ValueError):
            continue
        return module, domain
    return None, None


Host, HOST_DOMAIN = _binding()

if Host is not None:
    import weakref

    from gi.repository import GObject

    class PersianColumnsProvider(GObject.GObject, Host.ColumnProvider, Host.InfoProvider):
        """The file manager's side: the columns, and the cells of each file it lists."""

        __gtype_name__ = PROVIDER_TYPE_NAME
        _serving = None  # a weak reference to the provider that serves the process

        def __init__(self):
            super().__init__()
            self._column_objects = None
            cls = type(self)
            serving = cls._serving() if cls._serving is not None else None
            if serving is None:
                cls._serving = weakref.ref(self)
                self._columns = shared_columns(HOST_DOMAIN)
            else:
                self._columns = None  # a second provider of this process: it offers nothing

        def get_columns(self):
            # Made once and kept: a file manager asks again for every new list view, and Nemo's
            # columns must not be finalized (its library then frees memory it does not own).
            if self._columns is None:
                return []
            if self._column_objects is None:
                self._column_objects = [
                    Host.Column(name=attribute, attribute=attribute, label=label, description=text)
                    for attribute, label, text in self._columns.columns]
            return list(self._column_objects)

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
