// The journal of `organize`: one line per intended act, written and flushed before the acts, as
// a rollback journal is. Lines, tab-separated, paths absolute with \ \t \n escaped:
//   mkdir PATH        a folder about to be made
//   move FROM TO      a move about to be made (a rename, or across file systems a copy to a
//                     temporary name beside TO, flushed and compared, renamed into place, and
//                     then the removal of FROM)
//   copy FROM TO      a copy about to be made (--copy)
//   cancel FROM TO    the last such act did not happen (the name was taken meanwhile, the
//                     source vanished or was locked, the disk was full)
// The state of the files tells how far each act went, so the journal needs no line after an act:
// a rerun and --undo read it and finish or reverse every act from where it stopped.
#pragma once

#include <string>
#include <vector>

namespace pf::host {

struct JournalEntry {
  std::string verb;  // "mkdir", "move", "copy"
  std::string from;  // the folder of mkdir
  std::string to;
};

// The first line of every journal.
inline constexpr const char* kJournalHeader = "pfhost organize journal 1\n";

// The line of an entry.
std::string JournalLine(const std::string& verb, const std::string& from, const std::string& to = {});

// The entries of a journal's text that still stand (cancelled ones left out), in order; false for
// text that is no journal. A last line without its line end (a write cut short) is left out.
bool ParseJournal(const std::string& text, std::vector<JournalEntry>* out);

// The temporary name beside `to` that a copy across file systems goes to first.
std::string PartialName(const std::string& to);

}  // namespace pf::host
