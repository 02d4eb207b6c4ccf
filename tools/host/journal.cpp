/*
 * Writes and reads the lines of the organize journal. JournalLine escapes paths and ends each line
 * with a tab and a dot. ParseJournal checks the header, splits each whole line on tabs and
 * unescapes the paths. Each cancel line removes the latest matching move or copy.
 */
#include "journal.h"

#include "text.h"

namespace pf::host {

namespace {

std::string Escape(const std::string& path) {
  std::string out;
  for (char c : path) {
    // Tab and newline separate fields and lines, so they must not appear raw. The backslash is
    // doubled so that Unescape can tell a literal backslash followed by t from an escaped tab.
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char c = text[++i];
      // Any other escaped character stands for itself, so a doubled backslash yields one; a
      // trailing lone backslash is kept.
      out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string JournalLine(const std::string& verb, const std::string& from, const std::string& to) {
  // The closing "." tells a whole line from one a kill cut short.
  return verb + "\t" + Escape(from) + (verb == "mkdir" ? "" : "\t" + Escape(to)) + "\t.\n";
}

bool ParseJournal(const std::string& text, std::vector<JournalEntry>* out) {
  const std::string header = kJournalHeader;
  out->clear();
  // A journal a kill cut short before its first line was whole holds no act yet.
  if (text.size() < header.size() && header.compare(0, text.size(), text) == 0) return true;
  if (text.compare(0, header.size(), header) != 0) return false;
  size_t start = header.size();
  for (;;) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    std::vector<std::string> parts = Split(text.substr(start, end - start), "\t");
    start = end + 1;
    // Parsing continues past such a line, since later whole lines may follow it.
    if (parts.back() != ".") continue;  // cut short by a kill, and a later run went on after it
    parts.pop_back();
    if (parts.size() == 2 && parts[0] == "mkdir") {
      out->push_back({"mkdir", Unescape(parts[1]), {}});
    } else if (parts.size() == 3 && (parts[0] == "move" || parts[0] == "copy")) {
      out->push_back({parts[0], Unescape(parts[1]), Unescape(parts[2])});
    } else if (parts.size() == 3 && parts[0] == "cancel") {
      const std::string from = Unescape(parts[1]), to = Unescape(parts[2]);
      // Searches from the newest entry back and removes one match only.
      for (size_t i = out->size(); i-- > 0;) {
        if ((*out)[i].verb != "mkdir" && (*out)[i].from == from && (*out)[i].to == to) {
          out->erase(out->begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
    }
  }
  return true;
}

std::string PartialName(const std::string& to) {
  const size_t slash = to.find_last_of("/\\");
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  // "/a/b.jpg" becomes "/a/.pfhost-partial-b.jpg"; both slash kinds count as separators.
  return to.substr(0, name) + ".pfhost-partial-" + to.substr(name);
}

}  // namespace pf::host
