"""Persian columns for GNOME Files, Nemo and Caja: Solar Hijri dates, Persian month and weekday
names, "JPG+RAW present" and the date a photo was taken, from the persian-fields desktop library.

The three file managers take Python extensions through bindings of one design: GNOME Files
through python3-nautilus (the Nautilus 4.0 API, or 3.0 where that is what the system has), Nemo
through nemo-python (Nemo 3.0), Caja through python3-caja (Caja 2.0). Each looks in its own
folders, for instance:

  GNOME Files  ~/.local/share/nautilus-python/extensions/  /usr/share/nautilus-python/extensions/
  Nemo         ~/.local/share/nemo-python/extensions/      /usr/share/nemo-python/extensions/
  Caja         ~/.local/share/caja-python/extensions/      /usr/share/caja-python/extensions/

This one file serves all three: it takes the binding of the program it is loaded into, by the
program's name (GLib.get_prgname(): org.gnome.Nautilus, nemo, caja). It offers seven columns to
the list view:

  persian_write      last write, Solar Hijri date and local time: 1404/01/01 09:30:15
  persian_creation   creation, the same way (on Linux the day the file was made on its disk)
  persian_access     last access, the same way
  persian_month      the Persian name of the month of the last-write date
  persian_weekday    the Persian name of the weekday of the last-write date
  persian_raw        whether a JPEG has a camera raw file beside it, or the reverse
  persian_taken      the date a photo was taken, as its camera wrote it, the date in the Solar
                     Hijri calendar: 1400/04/10 10:00:05, with the camera's offset from UTC where
                     the photo says it (1400/04/10 10:00:05 +04:30)

On the window's thread the extension does one thing per file: one call of the desktop library
that looks the file up once and answers the row's dates and names from that look; nothing here
knows a calendar. Whatever may open, list or probe (the date taken, read from the photo's bytes,
and "JPG+RAW present", which looks at the folder) is read off the window's thread by a thread of
the library's own: the file managers ask through the asynchronous form of the info provider, the
row's cells are set at once and the later cells when they have been read, so that a folder of
photos on a slow disk never holds the window. Dates and times are zero padded and carry seconds,
so that the list view's text sort is the order of time to the second. When the file manager
itself is shown in Persian (its own translation catalogue is the Persian one) the labels and
yes/no are Persian and the digits Persian (۱۴۰۴/۰۱/۰۱ ۰۹:۳۰:۱۵); otherwise English and Latin
digits. Tuesday is written as Persian writes it, with a zero-width non-joiner between its words.

Two settings, keys of the GSettings schema org.persian-fields (org.persian-fields.gschema.xml
beside this file, installed with it), change that: `digits` ('locale', the rule above; 'persian';
'latin') and `month-names` ('iranian', Farvardin .. Esfand; 'dari', Hamal .. Hut, the names
Afghanistan gives the same months). They are read when the file manager starts and followed when
they change (gsettings set org.persian-fields month-names dari): the rows shown are asked again.
Without the schema installed the defaults hold: the locale's digits and the Iranian names.


Names are bytes: a path is handed to the library as the bytes of the file's URI, whatever they
are (a name in a Windows code page from an archive is a name like any other), and never decoded
here. A file the library cannot answer for (a location that is not a local file, a name that
holds a zero, a file that is gone) gets empty cells. Without the library the module logs one
message and offers no columns.

The columns are offered once per process, however many copies of this file the file manager
finds (one from the package and one unpacked into ~/.local, say): see "One provider per process"
below.

The library is looked for, first found wins:
  1. the file that PERSIAN_FIELDS_DESKTOP_LIBRARY names (a name without a folder is taken in the
     working folder);
  2. /usr/lib/persian-fields/libpersianfields-desktop.so.1 (the Debian package);
  3. ~/.local/lib/persian-fields/libpersianfields-desktop.so.1 (the Linux archive unpacked into
     ~/.local);
  4. libpersianfields-desktop.so.1 beside this module.

The file managers ask for the cells on their main thread, file after file; one Columns object
serves them with a record made once, and is not meant to be shared between threads. Dates taken
are read by a thread of the library's own, whose answers the window's event loop takes
(TakenReader).
"""

import collections
import ctypes
import importlib
import os
import sys
import typing
from urllib.parse import unquote_to_bytes

LIBRARY_VARIABLE = "PERSIAN_FIELDS_DESKTOP_LIBRARY"
LIBRARY_FILE = "libpersianfields-desktop.so.1"
LOG_DOMAIN = "persian-fields"

# The library's records and results (include/persianfields_desktop.h).
_DONE = 0
_NO_ANSWER = 2
_BAD_ARGUMENT = -1
_NAME_BYTES = 48
_IRANIAN_MONTHS, _DARI_MONTHS = 0, 1
_TWIN_LATER = -2
ASK_TAKEN, ASK_TWIN = 1, 2


class Stamp(ctypes.Structure):
    _fields_ = [("year", ctypes.c_uint16), ("month", ctypes.c_uint16), ("day", ctypes.c_uint16),
                ("hour", ctypes.c_uint16), ("minute", ctypes.c_uint16), ("second", ctypes.c_uint16),
                ("weekday", ctypes.c_uint16), ("known", ctypes.c_uint16)]


class Row(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint32), ("filled", ctypes.c_uint32),
                ("last_write", Stamp), ("creation", Stamp), ("last_access", Stamp),
                ("twin", ctypes.c_int32), ("reserved", ctypes.c_uint32),
                ("month_name", ctypes.c_char * _NAME_BYTES), ("weekday_name", ctypes.c_char * _NAME_BYTES)]


class Taken(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint32), ("filled", ctypes.c_uint32),
                ("year", ctypes.c_uint16), ("month", ctypes.c_uint16), ("day", ctypes.c_uint16),
                ("hour", ctypes.c_uint16), ("minute", ctypes.c_uint16), ("second", ctypes.c_uint16),
                ("has_offset", ctypes.c_int32), ("offset_minutes", ctypes.c_int32), ("reserved", ctypes.c_uint32)]


class Later(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint32), ("filled", ctypes.c_uint32), ("ticket", ctypes.c_uint64),
                ("asked", ctypes.c_uint32), ("taken_result", ctypes.c_int32), ("twin", ctypes.c_int32),
                ("reserved", ctypes.c_uint32), ("taken", Taken)]


assert ctypes.sizeof(Stamp) == 16 and ctypes.sizeof(Row) == 160 and ctypes.sizeof(Taken) == 32
assert ctypes.sizeof(Later) == 64


class Column(typing.NamedTuple):
    """A column: its attribute (also its name in the file managers' settings), its labels and
    descriptions, and whether its cell is read off the window's thread."""
    attribute: str
    label: str
    description: str
    fa_label: str
    fa_description: str
    later: bool = False  # the date taken; "JPG+RAW present" is later only where the folder decides


# Every label names the calendar (or what it shows), so that none equals a file manager's own
# column in either language (Caja's Persian "Date Modified" is «تاریخ تغییر»).
COLUMNS = (
    Column("persian_write", "Modified (Solar Hijri)", "Date and time of the last change, in the Solar Hijri calendar",
           "تاریخ تغییر (شمسی)", "تاریخ و ساعت آخرین تغییر، به تقویم هجری شمسی"),
    Column("persian_creation", "Created (Solar Hijri)",
           "Date and time of creation, in the Solar Hijri calendar; on Linux the day the file was made on this disk",
           "تاریخ ایجاد (شمسی)", "تاریخ و ساعت ایجاد، به تقویم هجری شمسی؛ در لینوکس روزی که فایل روی این دیسک ساخته شد"),
    Column("persian_access", "Accessed (Solar Hijri)", "Date and time of the last access, in the Solar Hijri calendar",
           "تاریخ دسترسی (شمسی)", "تاریخ و ساعت آخرین دسترسی، به تقویم هجری شمسی"),
    Column("persian_month", "Month modified (Solar Hijri)",
           "The Persian name of the Solar Hijri month of the last change (the creation date on Linux is the day "
           "the file was made on this disk)",
           "ماه تغییر (شمسی)",
           "نام ماه هجری شمسی تاریخ آخرین تغییر (تاریخ ایجاد در لینوکس روزی است که فایل روی این دیسک ساخته شد)"),
    Column("persian_weekday", "Weekday modified (Persian)",
           "The Persian name of the weekday of the last change (the creation date on Linux is the day the file "
           "was made on this disk)",
           "روز هفتهٔ تغییر (فارسی)",
           "نام روز هفتهٔ تاریخ آخرین تغییر (تاریخ ایجاد در لینوکس روزی است که فایل روی این دیسک ساخته شد)"),
    Column("persian_raw", "JPG+RAW present",
           "Whether a JPEG photo has a camera raw file of the same name beside it, or the reverse",
           "JPG+RAW موجود", "آیا کنار عکس JPEG فایل خام دوربین با همان نام هست، یا برعکس"),
    Column("persian_taken", "Taken (Solar Hijri)",
           "Date and time the photo was taken, as the camera wrote it, in the Solar Hijri calendar",
           "تاریخ عکس‌برداری (شمسی)", "تاریخ و ساعت گرفتن عکس، آن‌گونه که دوربین نوشته، به تقویم هجری شمسی",
           later=True),
)
TAKEN_ATTRIBUTE = "persian_taken"
RAW_ATTRIBUTE = "persian_raw"


class ShownColumn(typing.NamedTuple):
    """A column as this process shows it: in the language of the file manager."""
    attribute: str
    label: str
    description: str


_WORDS = {False: ("yes", "no"), True: ("بله", "خیر")}
_PERSIAN_DIGITS = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")

def may_have_date_taken(library, path, mime_type=None):
    """Whether the date taken of the file at `path` (bytes) is worth reading: the library's one
    list of photo names (the formats its reader knows), or a file the file manager takes for an
    image (its MIME type), since the reader goes by what the bytes are."""
    if library.PfDesktopMayHoldTaken(path, len(path)) == 1:
        return True
    return bool(mime_type) and mime_type.startswith("image/")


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
            for name in ("PfDesktopReadRow", "PfDesktopReadRowAtOnce", "PfDesktopReadTaken", "PfDesktopMayHoldTaken",
                         "PfDesktopAskLater", "PfDesktopNextLater"):
                getattr(library, name)
            library.PfDesktopMayHoldTaken.argtypes = (ctypes.c_char_p, ctypes.c_uint64)
            library.PfDesktopMayHoldTaken.restype = ctypes.c_int32
        except (OSError, AttributeError) as error:
            tried.append("%s (%s)" % (path, error))
            continue
        return library, path
    return None, "; ".join(tried)


def _bound(library, name, record):
    """The library's function `name`, taking a path (bytes), its length and a `record`."""
    function = getattr(library, name)
    function.argtypes = (ctypes.c_char_p, ctypes.c_uint64, ctypes.POINTER(record))
    function.restype = ctypes.c_int32
    return function


class Texts:
    """Numbers as the columns write them: zero padded, so that text order is time order, in the
    digits of the columns. Each text made is kept under its key alone, so a table cannot change a
    cell."""

    def __init__(self, persian):
        self.persian = persian
        self._dates = {}
        self._clocks = {}
        self._seconds = tuple(self.digits(":%02d" % second) for second in range(62))

    def use_digits(self, persian):
        """Writes Persian digits from now on when `persian`, else Latin ones; the texts kept in
        the other digits are dropped."""
        if persian != self.persian:
            self.persian = persian
            self._dates.clear()
            self._clocks.clear()
            self._seconds = tuple(self.digits(":%02d" % second) for second in range(62))

    def digits(self, text):
        return text.translate(_PERSIAN_DIGITS) if self.persian else text

    def stamp(self, year, month, day, hour, minute, second):
        """'YYYY/MM/DD HH:MM:SS'."""
        date = (year, month, day)
        text = self._dates.get(date)
        if text is None:
            text = self.digits("%04d/%02d/%02d " % date)
            if len(self._dates) >= 4096:
                self._dates.clear()
            self._dates[date] = text
        clock = self._clocks.get((hour, minute))
        if clock is None:
            clock = self.digits("%02d:%02d" % (hour, minute))
            if len(self._clocks) < 1440:  # a day's minutes, unless the library gives more
                self._clocks[(hour, minute)] = clock
        seconds = self._seconds[second] if second < len(self._seconds) else self.digits(":%02d" % second)
        return text + clock + seconds

    def offset(self, minutes):
        """' +HH:MM' of an offset from UTC."""
        sign = "-" if minutes < 0 else "+"
        return self.digits(" %s%02d:%02d" % (sign, abs(minutes) // 60, abs(minutes) % 60))


def path_of_uri(uri):
    """The path (bytes) of a local file:/// URI, else None."""
    if not uri.startswith("file:///"):
        return None
    if "%" not in uri:  # nothing escaped: the URI's own text (ASCII, as URIs are)
        return uri[7:].encode("utf-8", "surrogateescape")
    return unquote_to_bytes(uri[7:])


class Columns:
    """The cells of a row for one file after another, through one loaded library: one call, one
    lookup of the file, answers every column but the later ones (see TakenReader)."""

    def __init__(self, library, persian=False):
        self.persian = persian
        self.columns = [ShownColumn(column.attribute, column.fa_label if persian else column.label,
                                    column.fa_description if persian else column.description)
                        for column in COLUMNS]
        self.attributes = tuple(column.attribute for column in self.columns)
        self.row_attributes = tuple(column.attribute for column in COLUMNS if not column.later)
        self._read_row = _bound(library, "PfDesktopReadRowAtOnce", Row)
        self._row = Row()
        self._row.size = ctypes.sizeof(Row)
        self._texts = Texts(persian)
        self.twin_words = {1: _WORDS[persian][0], 0: _WORDS[persian][1]}
        # Finished cells by the bytes of the record they were made from. A cache that cannot change
        # an answer: the cells are made from the record alone and from the choices of digits and
        # month names, the key is the whole record, and `choose` forgets every kept cell whenever
        # the choices change, so a record seen before gives the very cells it would be made into
        # now. Cleared whole when full.
        self._finished = {}
        self.twin_later = False  # the last row's "JPG+RAW present" is to be asked of the queue
        self._month_names = None  # the Dari names, when chosen (see choose)
        self.library = library

    @property
    def texts(self):
        """The Texts of the dates, in the digits chosen; shared with the TakenReader."""
        return self._texts

    def choose(self, choices):
        """Writes the cells made from now on in the digits and month names of `choices`."""
        self._texts.use_digits(choices.persian_digits)
        self._month_names = month_names(self.library, _DARI_MONTHS) if choices.dari_months else None
        self._finished.clear()  # cells made with the former choices

    def _month_cell(self, row):
        """The month of the row's last write: the row's own name (the Iranian one), or the name
        chosen instead."""
        if self._month_names is not None and 1 <= row.last_write.month <= 12:
            return self._month_names[row.last_write.month - 1]
        return row.month_name.decode("utf-8")

    def empty_row(self):
        """The cells of a row the library cannot answer for: every one empty."""
        return dict.fromkeys(self.row_attributes, "")

    def cells_for_uri(self, uri):
        """The cells of a file named by a URI; empty unless it is a local file:/// URI."""
        path = path_of_uri(uri)
        return self.empty_row() if path is None else self.cells(path)

    def cells(self, path):
        """The cells of the file at `path` (bytes, or text as os.fsencode takes it), by attribute,
        all but the date taken; "JPG+RAW present" empty and `twin_later` set when the folder must
        tell it. The dictionary is shared: not to be changed."""
        self.twin_later = False
        if isinstance(path, str):
            try:
                path = os.fsencode(path)
            except UnicodeEncodeError:
                return self.empty_row()
        row = self._row
        if self._read_row(path, len(path), row) != _DONE:
            return self.empty_row()
        self.twin_later = row.twin == _TWIN_LATER
        key = bytes(row)
        cells = self._finished.get(key)
        if cells is None:
            cells = self._cells_of(row)
            if len(self._finished) >= 8192:
                self._finished.clear()
            self._finished[key] = cells
        return cells

    def _cells_of(self, row):
        stamp = self._stamp
        write = row.last_write
        names = write.known != 0
        return {
            "persian_write": stamp(write),
            "persian_creation": stamp(row.creation),
            "persian_access": stamp(row.last_access),
            "persian_month": self._month_cell(row) if names else "",
            "persian_weekday": row.weekday_name.decode("utf-8") if names else "",
            RAW_ATTRIBUTE: self.twin_words.get(row.twin, ""),
        }

    def _stamp(self, stamp):
        if stamp.known == 0:
            return ""
        return self._texts.stamp(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second)


class TakenReader:
    """The later cells (the date taken, and "JPG+RAW present" where the folder must tell it),
    read by the library's own thread through its queue (PfDesktopOpenTakenQueue): asked on the
    window's thread, and answered there when the queue's descriptor says an answer waits;
    `watch(descriptor, answer)` puts the descriptor into the window's event loop
    (GLib.unix_fd_add_full in the file managers). Asking, cancelling and answering never wait for
    a disk, and a cancel costs one lookup here and one in the library however many wait. There is
    no Python thread: the file managers' bindings keep Python's lock between their calls, so a
    Python thread would wait for the window's next call into Python, which would wait for it."""

    def __init__(self, library, persian, watch=None, texts=None):
        self._read_taken = _bound(library, "PfDesktopReadTaken", Taken)
        self._open = library.PfDesktopOpenTakenQueue
        self._open.argtypes, self._open.restype = (), ctypes.c_void_p
        queue_functions = {
            "PfDesktopTakenQueueDescriptor": (ctypes.c_void_p,),
            "PfDesktopAskLater": (ctypes.c_void_p, ctypes.c_char_p, ctypes.c_uint64, ctypes.c_uint32, ctypes.c_uint64),
            "PfDesktopCancelTaken": (ctypes.c_void_p, ctypes.c_uint64),
            "PfDesktopNextLater": (ctypes.c_void_p, ctypes.POINTER(Later)),
        }
        for name, argtypes in queue_functions.items():
            function = getattr(library, name)
            function.argtypes, function.restype = argtypes, ctypes.c_int32
        self._descriptor_of = library.PfDesktopTakenQueueDescriptor
        self._ask, self._cancel = library.PfDesktopAskLater, library.PfDesktopCancelTaken
        self._next = library.PfDesktopNextLater
        self._texts = Texts(persian) if texts is None else texts  # the Columns' texts, to follow its digits
        self._twin_words = {1: _WORDS[persian][0], 0: _WORDS[persian][1]}
        self._queue = self._open()  # None when the system gives no thread: no later cells
        self.descriptor = self._descriptor_of(self._queue) if self._queue else -1
        self._waiting = {}  # ticket -> done
        self._last_ticket = 0
        self._taken_record = Taken()
        self._answer_record = Later()
        if self._queue and watch is not None:
            watch(self.descriptor, self.answer)

    def text(self, path):
        """The cell of the date taken of the file at `path` (bytes), read here and now."""
        taken = self._taken_record
        taken.size = ctypes.sizeof(Taken)
        return self._text_of(taken) if self._read_taken(path, len(path), taken) == _DONE else ""

    def _text_of(self, taken):
        text = self._texts.stamp(taken.year, taken.month, taken.day, taken.hour, taken.minute, taken.second)
        if taken.has_offset:
            text += self._texts.offset(taken.offset_minutes)
        return text

    def request(self, path, done, what=ASK_TAKEN):
        """Asks for the later cells `what` (ASK_TAKEN, ASK_TWIN, or both) of `path` (bytes);
        `done(cells)` is called on the window's thread when they are read, with the text of each
        cell asked by its attribute. The request's ticket, or None when nothing was asked (a path
        the library refuses, memory refused, or no queue): then `done` is never called."""
        if not self._queue:
            return None
        self._last_ticket += 1
        ticket = self._last_ticket
        if self._ask(self._queue, path, len(path), what, ticket) != _DONE:
            return None
        self._waiting[ticket] = done
        return ticket

    def cancel(self, ticket):
        """Forgets the request `ticket`: unread, it is not read; read, its answer is dropped."""
        if self._waiting.pop(ticket, None) is not None:
            self._cancel(self._queue, ticket)

    def answer(self, *unused):
        """Hands every answer that waits to its request's `done`; True, so that the watch stays."""
        later = self._answer_record
        later.size = ctypes.sizeof(Later)
        while self._next(self._queue, later) == _DONE:
            done = self._waiting.pop(later.ticket, None)
            if done is None:
                continue
            cells = {}
            if later.asked & ASK_TAKEN:
                cells[TAKEN_ATTRIBUTE] = self._text_of(later.taken) if later.taken_result == _DONE else ""
            if later.asked & ASK_TWIN:
                cells[RAW_ATTRIBUTE] = self._twin_words.get(later.twin, "")
            done(cells)
        return True


# The settings: the digits and the month names the user chose (see the module's comment).
SCHEMA_ID = "org.persian-fields"


class Choices(typing.NamedTuple):
    """What the settings choose: Persian digits or Latin ones, Dari month names or Iranian ones."""
    persian_digits: bool
    dari_months: bool


def read_choices(get, persian):
    """The Choices of the settings whose key `key` has the value get(key) (None for no value), in
    a file manager that shows itself in Persian when `persian`. A value no release knows counts
    as the default."""
    digits = get("digits")
    return Choices(persian_digits=digits == "persian" or (digits != "latin" and persian),
                   dari_months=get("month-names") == "dari")


def month_names(library, style):
    """The twelve month names of `style` (_IRANIAN_MONTHS, _DARI_MONTHS) from the library, or None
    from a library without PfDesktopMonthName (an older one) or that refuses."""
    function = getattr(library, "PfDesktopMonthName", None)
    if function is None:
        return None
    function.argtypes = (ctypes.c_int32, ctypes.c_int32, ctypes.c_char_p, ctypes.c_uint64)
    function.restype = ctypes.c_int32
    name = ctypes.create_string_buffer(_NAME_BYTES)
    names = []
    for month in range(1, 13):
        if function(month, style, name, _NAME_BYTES) != _DONE:
            return None
        names.append(name.value.decode("utf-8"))
    return tuple(names)


def open_settings():
    """The Gio.Settings of SCHEMA_ID, or None where the schema is not installed (or there is no
    Gio): then the defaults hold. Looked up first, as Gio.Settings.new would end the process for a
    schema it cannot find."""
    try:
        from gi.repository import Gio
    except ImportError:
        return None
    source = Gio.SettingsSchemaSource.get_default()
    schema = source.lookup(SCHEMA_ID, True) if source is not None else None
    if schema is None:
        return None
    return Gio.Settings.new_full(schema, None, None)


def follow_settings(columns, persian, settings, changed=None):
    """Applies the choices of `settings` (a Gio.Settings, or None for the defaults) to `columns`,
    and again each time they change, calling `changed()` after; the settings object is kept on
    `columns` so that its signal lives as long as they do."""

    def get(key):
        if settings is None or key not in settings.props.settings_schema.list_keys():
            return None
        return settings.get_string(key)

    def apply(*unused):
        columns.choose(read_choices(get, persian))
        if unused and changed is not None:
            changed()

    apply()
    if settings is not None:
        settings.connect("changed", apply)
    columns.settings = settings


def log(message):
    """One line in the file manager's log, under this module's domain."""
    try:
        from gi.repository import GLib
        GLib.log_variant(LOG_DOMAIN, GLib.LogLevelFlags.LEVEL_MESSAGE,
                         GLib.Variant("a{sv}", {"MESSAGE": GLib.Variant("s", message)}))
    except Exception:  # no GLib: standard error, which is where GLib would write too
        sys.stderr.write("%s: %s\n" % (LOG_DOMAIN, message))


def open_columns(candidates=None, persian=False, environ=None):
    """Columns over the first desktop library found, or None after one message in the log."""
    library, found = load_library(library_candidates(environ) if candidates is None else candidates)
    if library is None:
        log("no persian-fields desktop library could be loaded, so there are no Persian columns; tried: "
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
#   - of the providers made from the one class, the first offers the columns; for each file the
#     first asked sets the row and the last asked the date taken (see _turn).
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

    from gi.repository import GLib, GObject

    COMPLETE, IN_PROGRESS = Host.OperationResult.COMPLETE, Host.OperationResult.IN_PROGRESS

    def complete(provider, handle, closure):
        """Tells the file manager that the cells of the request `handle` are all set."""
        Host.info_provider_update_complete_invoke(closure, provider, handle, COMPLETE)

    class PersianColumnsProvider(GObject.GObject, Host.ColumnProvider, Host.InfoProvider):
        """The file manager's side: the columns, and the cells of each file it lists."""

        __gtype_name__ = PROVIDER_TYPE_NAME
        _serving = None  # a weak reference to the provider that offers the columns
        _made = 0  # providers made from this class
        _asked = {}  # URI -> the providers asked for that file in the round under way
        _twin_later = {}  # URI -> whether the first provider left "JPG+RAW present" to the last

        def __init__(self):
            super().__init__()
            self._column_objects = None
            self._reader = None
            self._pending = {}  # handle -> ticket, of the requests not yet complete
            cls = type(self)
            cls._made += 1
            serving = cls._serving() if cls._serving is not None else None
            if serving is None:
                cls._serving = weakref.ref(self)
                self._columns = shared_columns(HOST_DOMAIN)
                self._follow_settings(self._columns)
            else:
                self._columns = None  # a second provider of this process: it offers no columns

        @classmethod
        def _turn(cls, provider, uri):
            """(first, last): whether `provider` is the first and whether it is the last of the
            providers of this class asked for the file at `uri` in this round. The file managers
            ask every provider for each file, one after another, and keep the cells of a file only
            when the provider that completes later is the last one asked (GNOME Files asks in
            the order the providers were made, Caja in the reverse): so the first sets the row,
            the last reads the date taken. A provider asked again starts a new round."""
            asked = cls._asked.get(uri)
            if asked is None or provider in asked:
                if len(cls._asked) >= 4096:  # rounds the file manager gave up: forgotten
                    cls._asked.clear()
                    cls._twin_later.clear()
                asked = cls._asked[uri] = set()
            asked.add(provider)
            first, last = len(asked) == 1, len(asked) >= cls._made
            if last:
                del cls._asked[uri]
            return first, last

        # The files whose row this process set, by URI, oldest first: the rows to ask again
        # when a setting changes. Bounded: a row set long ago and scrolled away is not.
        _shown = collections.OrderedDict()
        SHOWN_KEPT = 65536

        @classmethod
        def _remember_shown(cls, uri):
            cls._shown[uri] = None
            cls._shown.move_to_end(uri)
            if len(cls._shown) > cls.SHOWN_KEPT:
                cls._shown.popitem(last=False)

        @classmethod
        def _follow_settings(cls, columns):
            """Applies the user's settings to the columns, once per process, and again whenever
            they change, after which the rows shown are asked again."""
            if columns is not None and not hasattr(columns, "settings"):
                follow_settings(columns, columns.persian, open_settings(), cls._ask_again)

        @classmethod
        def _ask_again(cls):
            """Has the file manager ask again for the cells of the files whose rows were set, so
            that the rows shown follow a changed setting: each file it still holds drops the
            extension's cells and asks for them anew (a file it let go is not looked up again)."""
            shown = list(cls._shown)
            cls._shown.clear()
            for uri in shown:
                try:
                    info = Host.FileInfo.lookup_for_uri(uri)
                    if info is not None:
                        info.invalidate_extension_info()
                except Exception:  # never into the file manager's log: that row keeps its cells
                    pass

        def _taken_reader(self, columns):
            if self._reader is None:
                self._reader = TakenReader(
                    columns.library, columns.persian,
                    lambda descriptor, answer: GLib.unix_fd_add_full(GLib.PRIORITY_DEFAULT, descriptor,
                                                                     GLib.IOCondition.IN, answer),
                    texts=columns.texts)
            return self._reader

        def get_columns(self):
            # Made once and kept: a file manager asks again for every new list view, and Nemo's
            # columns must not be finalized (its library then frees memory it does not own).
            if self._columns is None:
                return []
            if self._column_objects is None:
                self._column_objects = [
                    Host.Column(name=column.attribute, attribute=column.attribute, label=column.label,
                                description=column.description)
                    for column in self._columns.columns]
            return list(self._column_objects)

        def update_file_info_full(self, provider, handle, closure, file):
            """Sets the row's cells at once, from the file's one lookup; the later cells (the date
            taken of a photo, "JPG+RAW present" where the folder must tell it) are read by the
            library's thread and set when read, and the request completes then."""
            columns = _shared[0] if _shared else None
            if columns is None:
                return COMPLETE
            try:
                uri = file.get_uri()
                path = path_of_uri(uri)
                first, last = self._turn(self, uri)
                twin_later = False
                if first:
                    twin_later = self._set_row(columns, file, path)
                    if path is not None:
                        self._remember_shown(uri)
                    if not last:
                        type(self)._twin_later[uri] = twin_later
                elif last:
                    twin_later = type(self)._twin_later.pop(uri, False)
            except Exception:  # never into the file manager's log: an empty row instead
                for attribute in columns.attributes:
                    file.add_string_attribute(attribute, "")
                return COMPLETE
            if not last:
                return COMPLETE
            return self._ask_later(columns, provider, handle, closure, file, path, twin_later)

        @staticmethod
        def _set_row(columns, file, path):
            """Sets the row's cells; whether "JPG+RAW present" is left to the queue."""
            cells = columns.empty_row() if path is None else columns.cells(path)
            for attribute, cell in cells.items():
                file.add_string_attribute(attribute, cell)
            return path is not None and columns.twin_later

        def _ask_later(self, columns, provider, handle, closure, file, path, twin_later):
            """Asks the library's thread for the later cells of `path`: IN_PROGRESS, or COMPLETE
            with the cells set empty when there is nothing to ask."""
            add = file.add_string_attribute
            what = ASK_TWIN if twin_later else 0
            if path is not None:
                try:
                    mime_type = file.get_mime_type()
                except Exception:
                    mime_type = None
                if may_have_date_taken(columns.library, path, mime_type):
                    what |= ASK_TAKEN
            ticket = None
            if what:

                def done(cells):
                    self._pending.pop(handle, None)
                    cells.setdefault(TAKEN_ATTRIBUTE, "")
                    for attribute, text in cells.items():
                        add(attribute, text)
                    complete(provider, handle, closure)

                ticket = self._taken_reader(columns).request(path, done, what)
            if ticket is None:
                add(TAKEN_ATTRIBUTE, "")
                if twin_later:
                    add(RAW_ATTRIBUTE, "")
                return COMPLETE
            self._pending[handle] = ticket
            return IN_PROGRESS

        def cancel_update(self, provider, handle):
            """The file manager no longer waits for `handle`: its later cells are not read, or
            not set, and it is never completed. One lookup, however many requests wait."""
            ticket = self._pending.pop(handle, None)
            if ticket is not None:
                self._reader.cancel(ticket)
