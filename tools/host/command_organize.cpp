// `pfhost organize`: moves (or copies) photos to the names a template of the date taken gives
// them, a JPEG with its raw files and sidecars under one stem, never over another file, with a
// journal written before each act; `--undo JOURNAL` puts every file back.
//
// Safety, rule by rule:
//  1. Nothing moves without --apply: the plan is shown first.
//  2. No file is replaced: every rename fails when the name is taken (RenameNoReplace).
//  3. Intent before act: the journal's lines of a batch are flushed before its first act.
//  4. Across file systems a file is copied to a temporary name beside its new one, flushed,
//     compared, renamed into place, and only then removed from its old place: at any instant it
//     is whole at its old name or its new one (for a moment at both, which a rerun resolves).
//  5. A rerun first finishes the acts of every unfinished journal in the target folder (and of
//     --journal); --undo reverses them from the state of the files, so both may be repeated.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "date_format.h"
#include "file_moment.h"
#include "journal.h"
#include "options.h"
#include "organize_system.h"
#include "pfhost_system.h"
#include "status.h"
#include "text.h"
#include "walk.h"

namespace pf::host {

namespace {

// clang-format off
const char* const kPhotoExtensions[] = {"jpg", "jpeg", "jpe", "heic", "heif", "hif", "avif", "png", "tif", "tiff", "webp"};
const char* const kRawExtensions[] = {"3fr", "ari", "arw", "bay", "cr2", "cr3", "crw", "dcr", "dcs", "dng", "erf", "fff",
                                      "iiq", "k25", "kdc", "mef", "mos", "mrw", "nef", "nrw", "orf", "pef", "raf", "raw",
                                      "rw2", "rwl", "sr2", "srf", "srw", "x3f"};
// clang-format on

constexpr const char* kJournalPrefix = "pfhost-organize-";
constexpr const char* kJournalSuffix = ".journal";

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? "" : Lower(name.substr(dot + 1));
}

bool Listed(const std::string& extension, const char* const* begin, const char* const* end) {
  return std::find_if(begin, end, [&](const char* e) { return extension == e; }) != end;
}
bool IsPhoto(const std::string& ext) { return Listed(ext, std::begin(kPhotoExtensions), std::end(kPhotoExtensions)); }
bool IsRaw(const std::string& ext) { return Listed(ext, std::begin(kRawExtensions), std::end(kRawExtensions)); }

// The stem a file shares with its pair: "IMG_1" of IMG_1.JPG, IMG_1.CR2, IMG_1.xmp and IMG_1.CR2.xmp.
std::string StemOf(const std::string& name) {
  std::string stem = name;
  if (ExtensionOf(stem) == "xmp") stem = stem.substr(0, stem.rfind('.'));
  const std::string ext = ExtensionOf(stem);
  if (!ext.empty() && (IsPhoto(ext) || IsRaw(ext) || stem != name)) stem = stem.substr(0, stem.rfind('.'));
  return stem;
}

bool IsOurs(const std::string& name) {
  return name.rfind(".pfhost-partial-", 0) == 0 ||
         (name.rfind(kJournalPrefix, 0) == 0 && name.size() > 8 && name.ends_with(kJournalSuffix));
}

struct Member {
  std::string path;
  std::string suffix;  // what follows the stem: ".JPG", ".CR2.xmp"
  int rank = 3;        // 0 photo, 1 raw, 2 sidecar, 3 other
};

struct Group {
  std::vector<Member> members;  // the first is the one whose date counts first
  bool taken = false;
  Moment moment;
  std::string folder;  // the new folder, absolute
  std::string stem;    // the new stem, with " (2)" where needed
  bool in_place = false;
};

struct Settings {
  DateFormat format;
  std::vector<std::string> paths;
  std::string into;
  std::string journal;
  bool apply = false, copy = false, all = false;
  Digits digits = Digits::kLatin;
  MonthNames month_names = MonthNames::kIranian;
};

// Counts for the summary.
struct Tally {
  size_t moved = 0, in_place = 0, without_taken = 0;
  std::map<std::string, size_t> skipped;  // by reason
};

// Moves `from` to `to`, across file systems through PartialName(to).
MoveResult MoveOne(const std::string& from, const std::string& to, bool copy, std::string* why) {
  if (!copy) {
    const MoveResult renamed = RenameNoReplace(from, to, why);
    if (renamed != MoveResult::kCrossDevice) return renamed;
  }
  const std::string partial = PartialName(to);
  RemoveEntry(partial);  // ours by its name: left by a run that was stopped
  const MoveResult copied = CopyWhole(from, partial, why);
  if (copied != MoveResult::kDone) return copied;
  if (!SameBytes(from, partial)) {
    RemoveEntry(partial);
    *why = "the copy does not read back the same";
    return MoveResult::kFailed;
  }
  const MoveResult placed = RenameNoReplace(partial, to, why);
  if (placed != MoveResult::kDone) {
    RemoveEntry(partial);
    return placed;
  }
  if (!copy && !RemoveEntry(from)) {
    *why = "copied, but the original cannot be removed";
    return MoveResult::kFailed;
  }
  return MoveResult::kDone;
}

// Finishes the acts of a journal that a run did not: partial copies are removed (their source is
// whole), and a file whole at both names after a move across file systems loses its old name.
void FinishJournal(const std::vector<JournalEntry>& entries) {
  for (const JournalEntry& entry : entries) {
    if (entry.verb == "mkdir") continue;
    RemoveEntry(PartialName(entry.to));
    if (entry.verb == "move" && ProbeEntry(entry.from) != EntryKind::kMissing &&
        ProbeEntry(entry.to) != EntryKind::kMissing && !SameEntry(entry.from, entry.to) &&
        SameBytes(entry.from, entry.to))
      RemoveEntry(entry.from);
  }
}

bool LoadJournal(const std::string& path, std::vector<JournalEntry>* entries, std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, &text)) {
    *error = "cannot read the journal " + Printable(path);
    return false;
  }
  if (!ParseJournal(text, entries)) {
    *error = Printable(path) + " is not a journal of pfhost organize";
    return false;
  }
  return true;
}

int Undo(const std::string& journal) {
  std::vector<JournalEntry> entries;
  std::string error;
  if (!LoadJournal(AbsolutePath(journal), &entries, &error)) return Fail(error);
  CatchInterrupt();
  size_t back = 0, removed = 0, left = 0;
  int status = kExitOk;
  for (size_t i = entries.size(); i-- > 0;) {
    if (InterruptRequested()) return Fail("stopped; run the same --undo again to finish");
    const JournalEntry& entry = entries[i];
    if (entry.verb == "mkdir") continue;
    RemoveEntry(PartialName(entry.to));
    RemoveEntry(PartialName(entry.from));
    const bool at_old = ProbeEntry(entry.from) != EntryKind::kMissing;
    const bool at_new = ProbeEntry(entry.to) != EntryKind::kMissing;
    if (at_new && at_old) {
      // A copy, or a move across file systems stopped before it removed the old name.
      if (!SameEntry(entry.from, entry.to) && SameBytes(entry.from, entry.to) && RemoveEntry(entry.to)) ++removed;
      else ++left;
    } else if (at_new && entry.verb == "move" && ProbeEntry(entry.to) != EntryKind::kFolder) {
      std::string why;
      const MoveResult result = MoveOne(entry.to, entry.from, false, &why);
      if (result == MoveResult::kDone) ++back;
      else status = Fail("cannot put back " + Printable(entry.to) + ": " + why);
    }
  }
  size_t folders = 0;
  for (size_t i = entries.size(); i-- > 0;)
    if (entries[i].verb == "mkdir" && RemoveEmptyFolder(entries[i].from)) ++folders;
  // Counts by std::to_string: the Windows C library's printf knows no %zu.
  Write(Stream::Out, "put back " + std::to_string(back) + " files, removed " + std::to_string(removed) +
                         " copies and " + std::to_string(folders) + " folders" +
                         (left > 0 ? "; " + std::to_string(left) + " files left where they are (another file holds the name)"
                                   : std::string()) +
                         "\n");
  return status;
}

// The new relative path of a moment: the template's text split at its separators. False with a
// message for a part that leaves the target folder or that the file system cannot hold.
bool RelativeParts(const Settings& settings, const Moment& moment, std::vector<std::string>* parts, std::string* error) {
  const std::string text = RenderDateFormat(settings.format, moment, settings.digits, settings.month_names);
  if (text.empty() || text[0] == '/' || text[0] == '\\' || (text.size() > 1 && text[1] == ':')) {
    *error = "the template gives an absolute path: " + Printable(text);
    return false;
  }
  *parts = Split(text, "/\\");
  for (const std::string& part : *parts) {
    std::string why;
    if (part == ".." || part == ".") {
      *error = "the template leaves the target folder: " + Printable(text);
      return false;
    }
    if (!NameFits(part, &why)) {
      *error = "the template gives a name the file system cannot hold (" + why + "): " + Printable(text);
      return false;
    }
  }
  return true;
}

int Plan(const PluginSet& plugins, const Settings& settings) {
  // Check the template's own text once, on a moment of every field two digits wide.
  Moment sample = MomentOfStamp(1'700'000'000, 0);
  std::vector<std::string> parts;
  std::string error;
  if (!RelativeParts(settings, sample, &parts, &error)) return UsageError(error);

  const std::string target = AbsolutePath(settings.into);
  const std::string journal_path =
      settings.journal.empty() ? JoinPath(target, kJournalPrefix + NowForName() + kJournalSuffix)
                               : AbsolutePath(settings.journal);
  if (ProbeEntry(target) != EntryKind::kFolder && ProbeEntry(target) != EntryKind::kMissing)
    return Fail("the target " + Printable(target) + " is not a folder");

  // A rerun finishes what an earlier run left: every journal of the target folder and --journal.
  if (settings.apply) {
    std::vector<std::string> journals, names;
    if (ListFolder(target, &names))
      for (const std::string& name : names)
        if (IsOurs(name) && name.rfind(kJournalPrefix, 0) == 0) journals.push_back(JoinPath(target, name));
    if (ProbeEntry(journal_path) == EntryKind::kFile) journals.push_back(journal_path);
    for (const std::string& journal : journals) {
      std::vector<JournalEntry> entries;
      if (!LoadJournal(journal, &entries, &error)) {
        if (journal == journal_path) return Fail(error);
        continue;
      }
      FinishJournal(entries);
    }
  }

  // The walk: a target folder inside a source is not walked into, unless it is the source itself.
  std::vector<std::string> skip;
  for (const std::string& path : settings.paths)
    if (target.rfind(JoinPath(AbsolutePath(path), ""), 0) == 0) skip.push_back(target);  // the system's separator
  std::map<std::string, Group> by_stem;  // folder + "/" + lower(stem)
  std::vector<std::string> order;
  int status = kExitOk;
  Tally tally;
  WalkFiles(settings.paths, skip, [&](const std::string& path, EntryKind kind) {
    if (kind != EntryKind::kFile && kind != EntryKind::kLink) return;
    const std::string name = NameOf(path);
    if (IsOurs(name)) return;
    const std::string ext = ExtensionOf(name);
    int rank = IsPhoto(ext) ? 0 : IsRaw(ext) ? 1 : ext == "xmp" ? 2 : 3;
    if (rank == 3 && !settings.all) return;
    const std::string absolute = AbsolutePath(path);
    const size_t dot = name.rfind('.');
    const std::string stem = rank != 3 ? StemOf(name) : dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string key = FolderOf(absolute) + "/" + (rank == 3 ? name : Lower(stem));
    auto [it, fresh] = by_stem.try_emplace(key);
    if (fresh) order.push_back(key);
    it->second.members.push_back({absolute, name.substr(stem.size()), rank});
  }, [&](const std::string& message) { status = Fail(message); });

  std::vector<Group> groups;
  for (const std::string& key : order) {
    Group group = std::move(by_stem[key]);
    std::stable_sort(group.members.begin(), group.members.end(),
                     [](const Member& a, const Member& b) { return a.rank < b.rank; });
    if (group.members.front().rank == 2 && !settings.all) {
      ++tally.skipped["a sidecar without its photo"];
      continue;
    }
    bool dated = false;
    for (const Member& member : group.members) {
      if (member.rank <= 1 && TakenMoment(plugins, member.path, false, &group.moment)) {
        dated = group.taken = true;
        break;
      }
    }
    if (!dated) dated = StampMoment(group.members.front().path, StampKind::kWrite, &group.moment);
    if (!dated) {
      ++tally.skipped["no date"];
      continue;
    }
    if (!RelativeParts(settings, group.moment, &parts, &error)) return UsageError(error);
    group.stem = parts.back();
    parts.pop_back();
    group.folder = target;
    for (const std::string& part : parts) group.folder = JoinPath(group.folder, part);
    groups.push_back(std::move(group));
  }

  // Names: a stem taken by a file outside the group, or by an earlier group of the plan, gets
  // " (2)", " (3)", ...
  std::set<std::string> claimed;
  // The number each stem of a folder tries first: the ones before it are taken, and stay taken
  // while the plan is made, so a thousand photos of one second cost no thousand probes each.
  std::map<std::string, int> first_free;
  for (Group& group : groups) {
    const std::string base = group.stem;
    int& start_n = first_free[Lower(JoinPath(group.folder, base))];
    for (int n = std::max(start_n, 1);; ++n) {
      const std::string stem = n == 1 ? base : base + " (" + std::to_string(n) + ")";
      bool free = true, in_place = true;
      for (const Member& member : group.members) {
        const std::string to = JoinPath(group.folder, stem + member.suffix);
        if (to != member.path) in_place = false;
        if (claimed.count(Lower(to)) != 0 || (to != member.path && ProbeEntry(to) != EntryKind::kMissing)) free = false;
      }
      if (!free) continue;
      group.stem = stem;
      start_n = n + 1;
      group.in_place = in_place && !settings.copy;
      for (const Member& member : group.members) claimed.insert(Lower(JoinPath(group.folder, stem + member.suffix)));
      break;
    }
  }

  std::string plan;
  size_t files = 0;
  for (const Group& group : groups) {
    if (group.in_place) {
      tally.in_place += group.members.size();
      continue;
    }
    if (!group.taken) tally.without_taken += group.members.size();
    for (const Member& member : group.members) {
      ++files;
      if (!settings.apply)
        plan += Printable(member.path) + "\t" + Printable(JoinPath(group.folder, group.stem + member.suffix)) +
                (group.taken ? "" : "\t(no date taken: last write)") + "\n";
    }
  }
  if (!settings.apply) {
    Write(Stream::Out, plan);
    Write(Stream::Err, "plan: " + std::to_string(files) + " files to " + (settings.copy ? "copy" : "move") + ", " +
                           std::to_string(tally.in_place) + " already in place; nothing done without --apply\n");
    return status;
  }

  // The target folder (and the journal's) is made first, as the journal lives there; the
  // journal names what was made so that --undo removes it when empty.
  std::vector<std::string> made;
  for (const std::string& folder : {target, FolderOf(journal_path)}) {
    std::vector<std::string> chain;
    for (std::string f = folder; !f.empty() && f != "/" && ProbeEntry(f) == EntryKind::kMissing; f = FolderOf(f))
      chain.push_back(f);
    for (size_t c = chain.size(); c-- > 0;) {
      bool exists = false;
      if (MakeFolder(chain[c], &exists)) made.push_back(chain[c]);
      else if (!exists) return Fail("cannot make the folder " + Printable(chain[c]));
    }
  }
  AppendFile journal;
  if (!journal.Open(journal_path, &error)) return Fail("cannot write the journal " + Printable(journal_path) + ": " + error);
  Write(Stream::Err, "journal: " + Printable(journal_path) + "\n");
  std::string existing;
  const std::string header = kJournalHeader;
  if (!ReadWholeFile(journal_path, &existing)) existing.clear();
  if (existing.size() < header.size()) journal.Append(header.substr(existing.size()));  // empty or cut short
  else if (existing.back() != '\n') journal.Append("\n");  // a line a kill cut short ends here
  for (const std::string& folder : made) journal.Append(JournalLine("mkdir", folder));
  CatchInterrupt();
  const bool bar = IsTerminal(Stream::Err) && files >= 100;
  size_t done = 0;
  bool stop = false;
  // One flush of the journal per batch: the lines of acts not made yet cost nothing, as a rerun
  // and --undo read how far each went from the files themselves.
  constexpr size_t kBatch = 4096;
  const char* verb = settings.copy ? "copy" : "move";
  for (size_t start = 0; start < groups.size() && !stop; start += kBatch) {
    const size_t end = std::min(groups.size(), start + kBatch);
    // Intent: the folders to make and the acts of the batch, flushed before the first act.
    std::string lines;
    std::vector<std::string> folders;
    for (size_t g = start; g < end; ++g) {
      if (groups[g].in_place) continue;
      std::vector<std::string> chain;
      for (std::string f = groups[g].folder; f.size() > target.size() && ProbeEntry(f) == EntryKind::kMissing; f = FolderOf(f))
        chain.push_back(f);
      for (size_t c = chain.size(); c-- > 0;) {
        if (std::find(folders.begin(), folders.end(), chain[c]) != folders.end()) continue;
        folders.push_back(chain[c]);
        lines += JournalLine("mkdir", chain[c]);
      }
      for (const Member& member : groups[g].members)
        lines += JournalLine(verb, member.path, JoinPath(groups[g].folder, groups[g].stem + member.suffix));
    }
    if (!journal.Append(lines) || !journal.Flush()) return Fail("cannot write the journal " + Printable(journal_path));
    for (const std::string& folder : folders) {
      bool exists = false;
      if (!MakeFolder(folder, &exists) && !exists) return Fail("cannot make the folder " + Printable(folder));
    }
    for (size_t g = start; g < end && !stop; ++g) {
      if (groups[g].in_place) continue;
      for (const Member& member : groups[g].members) {
        if (InterruptRequested()) {
          stop = true;
          break;
        }
        const std::string to = JoinPath(groups[g].folder, groups[g].stem + member.suffix);
        std::string why;
        const MoveResult result = MoveOne(member.path, to, settings.copy, &why);
        if (result == MoveResult::kDone) {
          ++tally.moved;
        } else {
          journal.Append(JournalLine("cancel", member.path, to));
          // clang-format off
          const char* reason = result == MoveResult::kExists ? "the new name was taken meanwhile"
                             : result == MoveResult::kVanished ? "the file vanished"
                             : result == MoveResult::kLocked ? "another program holds it" : nullptr;
          // clang-format on
          if (reason != nullptr) {
            ++tally.skipped[reason];
          } else {
            status = Fail("cannot " + std::string(verb) + " " + Printable(member.path) + " to " + Printable(to) +
                          ": " + why + (result == MoveResult::kFull ? "; stopped, nothing lost" : ""));
            if (result == MoveResult::kFull) stop = true;
            else ++tally.skipped["an error"];
          }
        }
        ++done;
        if (bar && done % std::max<size_t>(1, files / 100) == 0) {
          const size_t width = 40 * done / files;
          Write(Stream::Err, "\r[" + std::string(width, '#') + std::string(40 - width, ' ') + "] " +
                                 std::to_string(done) + "/" + std::to_string(files));
        }
      }
    }
  }
  journal.Flush();
  if (bar) Write(Stream::Err, "\n");
  std::string summary = std::string(settings.copy ? "copied " : "moved ") + std::to_string(tally.moved) + " files (" +
                        std::to_string(tally.without_taken) + " by the last write, no date taken), " +
                        std::to_string(tally.in_place) + " already in place";
  for (const auto& [reason, count] : tally.skipped) summary += ", skipped " + std::to_string(count) + ": " + reason;
  Write(Stream::Out, summary + "\n");
  if (InterruptRequested()) return Fail("stopped; run the same command again to go on, or --undo " + Printable(journal_path));
  return status;
}

}  // namespace

int Organize(const PluginSet& plugins, const std::vector<std::string>& args) {
  Settings settings;
  std::vector<std::string> operands;
  std::string undo;
  const int read = ReadArguments("organize", args, &operands, [&](size_t* i) {
    const std::string& arg = args[*i];
    std::string value;
    OptionMatch match;
    const auto bad = [&](const std::string& message) {
      UsageError(message);
      return OptionRead::kFailed;
    };
    if (arg == "--apply") settings.apply = true;
    else if (arg == "--copy") settings.copy = true;
    else if (arg == "--all") settings.all = true;
    else if ((match = MatchValueOption(args, i, '\0', "into", &settings.into)) != OptionMatch::kNo) {
      if (match == OptionMatch::kMissing) return bad("--into needs a folder");
    } else if ((match = MatchValueOption(args, i, '\0', "journal", &settings.journal)) != OptionMatch::kNo) {
      if (match == OptionMatch::kMissing) return bad("--journal needs a file");
    } else if ((match = MatchValueOption(args, i, '\0', "undo", &undo)) != OptionMatch::kNo) {
      if (match == OptionMatch::kMissing) return bad("--undo needs a journal");
    } else if ((match = MatchValueOption(args, i, '\0', "digits", &value)) != OptionMatch::kNo) {
      if (match == OptionMatch::kMissing || !ParseDigits(value, &settings.digits)) return bad("--digits takes persian or latin");
    } else if ((match = MatchValueOption(args, i, '\0', "month-names", &value)) != OptionMatch::kNo) {
      std::string name;
      if (match == OptionMatch::kMissing || !ParseMonthNames(value, &settings.month_names))
        return bad("--month-names takes iranian or dari");
      if (!MonthNameText(1, settings.month_names, &name)) return bad("this build has no " + value + " month names");
    } else {
      return OptionRead::kUnknown;
    }
    return OptionRead::kTaken;
  });
  if (read != kExitOk) return read;
  if (!undo.empty()) {
    if (!operands.empty()) return UsageError("organize --undo takes the journal only");
    return Undo(undo);
  }
  if (operands.size() < 2) return UsageError("organize: give a template and a file or folder");
  std::string error;
  if (!ParseDateFormat(operands[0], &settings.format, &error)) return UsageError(error);
  if (!settings.format.HasDateToken())
    return UsageError("the template '" + operands[0] + "' has no date token (%Y, %m, %d, %j or %B)");
  settings.paths.assign(operands.begin() + 1, operands.end());
  if (settings.into.empty()) {
    const std::string& first = settings.paths.front();
    settings.into = ProbeEntry(first) == EntryKind::kFolder ? first : FolderOf(AbsolutePath(first));
  }
  return Plan(plugins, settings);
}

}  // namespace pf::host
