/*
 * Holds the host's help texts as constant string views and prints them. kUsage is the
 * whole-program usage, and kCommandHelp pairs each of the seven commands it lists with that
 * command's own text. FindCommand looks a name up in that table, and Help chooses between the two
 * kinds of text by how many arguments it gets. The texts are written unchanged to standard output;
 * the exit statuses come from kExitOk and UsageError.
 */
#include "usage.h"

#include "pfhost_system.h"
#include "status.h"

namespace pf::host {

// The literal has static storage, so this view and any copy of it stay valid for the whole run.
// Its text is written byte for byte, so its columns line up only as they are spaced here.
const std::string_view kUsage =
    "usage: pfhost [--plugin LIBRARY] COMMAND ...\n"
    "       pfhost help [COMMAND] | pfhost --version\n"
    "\n"
    "Loads a content plug-in (by default the one beside this program) as a file manager does\n"
    "and drives it through its exports.\n"
    "\n"
    "commands:\n"
    "  fields [--settable]             list the catalogue: index, name, type, units, flags, sort\n"
    "                                  (--settable: only the names that set can change here)\n"
    "  show [--tsv|--json] [--raw-text] [--persian-digits] [-f FIELD[:UNIT]]... PATH...\n"
    "                                  a table of fields for each file given and for every entry\n"
    "                                  of each folder given; FIELD is a name or an index, UNIT a\n"
    "                                  word of the field's unit list or its position, or FIELD a\n"
    "                                  stamp column such as writeiso (pfhost show --help)\n"
    "  set FIELD [--persian|--gregorian] VALUE FILE...\n"
    "                                  set a date field (VALUE YYYY-MM-DD: Solar Hijri for years\n"
    "                                  up to 1600, Gregorian from 1601; --persian or --gregorian\n"
    "                                  insists on one) or a time field (VALUE HH:MM[:SS])\n"
    "  find PATH... --taken|--written|--created RANGE [--gregorian] [-0]\n"
    "                                  the files under PATH dated in RANGE (1403, 1403/01..1403/06)\n"
    "  organize TEMPLATE PATH... [--into FOLDER] [--apply] | organize --undo JOURNAL\n"
    "                                  move photos to names of their date taken, journaled\n"
    "  compare [--] FIRST SECOND       compare two files as text, CR LF, LF and CR taken as\n"
    "                                  equal; a progress bar runs on a terminal, Ctrl+C stops\n"
    "  pairs [--tsv|--json] [--orphans] PATH...\n"
    "                                  each JPEG with its raw files, JPEGs without a raw and raws\n"
    "                                  without a JPEG, by the photo plug-in\n"
    "\n"
    "options:\n"
    "  -p, --plugin LIBRARY            load this library instead of the default one\n"
    "  --version                       this program's version and the plug-in's file version\n"
    "  -h, --help                      this text; pfhost help COMMAND or COMMAND --help tells more\n"
    "\n"
    "exit status: 0 done (compare: same text), 1 compare: the texts differ, 2 error\n";

namespace {

// Seven entries, one per command that kUsage lists: fields, show, set, find, organize, compare,
// pairs. The array is in an unnamed namespace, so FindCommand is the only way in. Names are
// distinct, so the linear search has at most one match. A command without an entry here gets
// "unknown command" from help. An escape such as \\t writes a backslash and a letter, and \"
// writes a quote.
constexpr CommandHelp kCommandHelp[] = {
    {"fields",
     "usage: pfhost fields [--settable]\n"
     "\n"
     "Lists the plug-in's catalogue as a file manager reads it: for each field its index, name,\n"
     "type, units, flags (\"editable\" marks the fields a set call accepts) and default sort\n"
     "order, then the text comparison (index 10000) and the detection string.\n"
     "\n"
     "  --settable   only the names of the fields that pfhost set can change on this system, one\n"
     "               a line (on Linux not creationdate and creationtime: no program can set a\n"
     "               file's birth time there)\n"},
    {"show",
     "usage: pfhost show [--tsv | --json] [--raw-text] [--persian-digits] [-f COLUMN[:UNIT]]...\n"
     "                   [--] PATH...\n"
     "\n"
     "Shows a table of field values: one row for each file given and for every entry of each\n"
     "folder given (its entries only, not the folder itself), sorted by name.\n"
     "\n"
     "  -f, --field COLUMN[:UNIT]  a column: a field of the plug-in, by name (case aside) or\n"
     "                            index, UNIT a word of its unit list or its position; or one of\n"
     "                            pfhost's stamp columns (below). Repeat for more columns.\n"
     "                            Without -f: size, writedate, writetime, creationdate,\n"
     "                            Fa, Month, Fa, Day of the Week, file type and JPG+RAW present\n"
     "                            (with --json also writeiso, writeunix, creationiso,\n"
     "                            creationunix, accessiso and accessunix)\n"
     "  --tsv                     tab-separated values for scripts: a header line, then one line\n"
     "                            per entry, no padding; a tab, CR or LF inside a name or value\n"
     "                            is written as \\t, \\r or \\n\n"
     "  --json                    JSON Lines: one object per entry, \"file\" and a key per column\n"
     "                            (its header), numbers as numbers, yes/no as true/false, dates,\n"
     "                            times and texts as strings exactly as the plug-in gave them, no\n"
     "                            value as null\n"
     "  --raw-text                texts exactly as the plug-in gave them: without it a right-to-\n"
     "                            left mark between two Persian letters, as the plug-in's Tuesday\n"
     "                            holds, is written as the zero-width non-joiner Persian types\n"
     "  --persian-digits          the digits of the values in Persian (names are left alone)\n"
     "  --                        the arguments after it are paths, even when they begin with -\n"
     "\n"
     "Stamp columns, from each of the three stamps (creation, write, access) of a file:\n"
     "  creationiso  writeiso  accessiso           ISO 8601 local time with its offset\n"
     "                                             (2021-07-01T10:00:00+04:30)\n"
     "  creationunix  writeunix  accessunix        seconds since 1970-01-01 00:00:00 UTC\n"
     "  creationoffset  writeoffset  accessoffset  the offset from UTC of the local time (+04:30)\n"
     "They are local by the same rule as the plug-in's date and time fields: on Linux by the\n"
     "zone's rules at the stamp's date, on Windows by the offset in force now.\n"
     "\n"
     "Dates are Solar Hijri YYYY/MM/DD, times HH:MM:SS; a field without a value for an entry\n"
     "shows n/a. A path that does not exist or cannot be passed to the plug-in (on Linux a name\n"
     "that is not valid UTF-8, on Windows a device name such as con.txt) is reported on standard\n"
     "error and the others are still shown; the exit status is then 2.\n"},
    {"set",
     "usage: pfhost set FIELD [--persian | --gregorian] VALUE [--] FILE...\n"
     "\n"
     "Sets a date or a time of day of each FILE through the plug-in and shows the new value.\n"
     "FIELD is one of the editable date and time fields (pfhost fields marks them).\n"
     "\n"
     "  VALUE of a date field   YYYY-MM-DD (or YYYY/MM/DD), local: a year of 1600 or less is\n"
     "                          Solar Hijri (the calendar the date fields show), a later one\n"
     "                          Gregorian\n"
     "  --persian               VALUE is a Solar Hijri date, whatever its year\n"
     "  --gregorian             VALUE is a Gregorian date, whatever its year\n"
     "  VALUE of a time field   HH:MM or HH:MM:SS, 24-hour clock, local time\n"
     "\n"
     "Digits may be ASCII, Persian or Arabic-Indic (\u06f1\u06f4\u06f0\u06f4/\u06f0\u06f1/\u06f0\u06f1).\n"
     "A file that is missing, cannot be passed to the plug-in or cannot be changed is reported\n"
     "and the others are still set; the exit status is then 2.\n"},
    {"find",
     "usage: pfhost find PATH... (--taken | --written | --created) RANGE [--gregorian] [-0]\n"
     "\n"
     "Lists the files under each PATH (folders walked recursively, links not followed) whose\n"
     "date taken (the photo plug-in's), last write or creation date lies in RANGE.\n"
     "\n"
     "  RANGE        FROM..TO or a single date, each YYYY, YYYY/MM or YYYY/MM/DD in the Solar\n"
     "               Hijri calendar; a year or a month stands for the whole of it: 1403,\n"
     "               1403/01..1403/06, 1403/01/01..1403/06/31\n"
     "  --gregorian  RANGE is in the Gregorian calendar\n"
     "  -0, --null   end each path with a NUL byte instead of a line end (for xargs -0)\n"
     "\n"
     "exit status: 0 done, 2 a bad range (one that starts after it ends too) or a path missing\n"},
    {"organize",
     "usage: pfhost organize TEMPLATE PATH... [--into FOLDER] [--apply] [--copy] [--all]\n"
     "                       [--journal FILE] [--digits persian|latin] [--month-names iranian|dari]\n"
     "       pfhost organize --undo JOURNAL\n"
     "\n"
     "Moves the photos under each PATH to the names TEMPLATE gives from their date taken (the\n"
     "last write for a file without one), e.g. '%Y/%m-%B/%Y-%m-%d_%H%M%S', the extension kept.\n"
     "A JPEG, its raw files and .xmp sidecars move together under one stem. Without --apply\n"
     "it only shows the plan. An existing name is never replaced: ' (2)', ' (3)'... is added.\n"
     "Each move is written to a journal first; --undo JOURNAL puts every file back.\n"
     "\n"
     "  --into FOLDER    where the template's paths begin (default: the first PATH's folder)\n"
     "  --apply          do it\n"
     "  --copy           copy instead of moving\n"
     "  --all            every regular file, not only photos\n"
     "  --journal FILE   the journal (default: FOLDER/pfhost-organize-DATE-TIME.journal); a\n"
     "                   rerun with the same journal continues it\n"
     "  --undo JOURNAL   put back every file the journal moved, remove the folders it made\n"
     "                   when they are empty\n"
     "\n"
     "Tokens: %Y %m %d %j %H %M %S %B (month name) %A (weekday name) %%.\n"
     "exit status: 0 done, 2 a bad template or an error (the summary tells which files)\n"},
    {"compare",
     "usage: pfhost compare [--] FIRST SECOND\n"
     "\n"
     "Compares two files as text through the plug-in, taking CR LF, LF and CR line endings as\n"
     "equal. A progress bar runs on standard error when it is a terminal; Ctrl+C asks the\n"
     "plug-in to stop. The verdict says whether the files hold the same bytes, differ only in\n"
     "their line endings, differ only where one has CR LF and the other a lone CR, or hold\n"
     "different texts.\n"
     "\n"
     "  --   the arguments after it are files, even when they begin with -\n"
     "\n"
     "exit status: 0 the same text, 1 different texts, 2 an error or a stop\n"},
    {"pairs",
     "usage: pfhost pairs [--tsv | --json] [--orphans] [--] PATH...\n"
     "\n"
     "Shows each JPEG (.jpg, .jpeg) with its camera raw files (today's formats: CR2, CR3, NEF,\n"
     "ARW, DNG, ORF, RW2, RAF, ...), the JPEGs without a raw and the raws without a JPEG, among\n"
     "each file given and the files of each folder given (not its subfolders). A pair is a JPEG\n"
     "and a raw of the same name before the extension, in the same folder, letter case aside.\n"
     "It asks the photo plug-in (persianphotos, beside the first plug-in; --plugin names\n"
     "another) for its fields rawpair and pairname.\n"
     "\n"
     "  --orphans   only the JPEGs without a raw and the raws without a JPEG\n"
     "  --tsv       tab-separated values: status, jpeg, raw; a JPEG with two raws takes two lines\n"
     "  --json      JSON Lines: {\"status\": ..., \"jpeg\": PATH or null, \"raws\": [PATH...]}\n"
     "  --          the arguments after it are paths, even when they begin with -\n"
     "\n"
     "The status is \"JPEG and raw\", \"JPEG only\" or \"raw only\". A path that does not\n"
     "exist is reported on standard error and the others are still shown; the exit status is\n"
     "then 2.\n"},
};

}  // namespace

// The comparison is exact and case-sensitive: "Show" and "" give null. A returned pointer points
// into the static array and never needs freeing.
const CommandHelp* FindCommand(std::string_view name) {
  for (const CommandHelp& command : kCommandHelp)
    if (command.name == name) return &command;
  return nullptr;
}

// `args` are the words after help: none prints kUsage, one prints that command's text, and more
// are a usage error.
int Help(const std::vector<std::string>& args) {
  if (args.empty()) {
    Write(Stream::Out, kUsage);
    return kExitOk;
  }
  // The count is checked before the lookup, so "help show extra" fails even though show exists.
  if (args.size() > 1) return UsageError("help takes one command");
  const CommandHelp* command = FindCommand(args[0]);
  if (command == nullptr) return UsageError("unknown command '" + args[0] + "'");
  // Written as it stands, with no trailing text added; each text already ends with a line break.
  Write(Stream::Out, command->text);
  return kExitOk;
}

}  // namespace pf::host
