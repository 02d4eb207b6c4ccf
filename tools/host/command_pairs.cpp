// `pfhost pairs`: each JPEG with its raw files, the JPEGs without a raw and the raws without a
// JPEG, by the photo plug-in's answers: its field `rawpair` says whether a file is a JPEG or a raw
// of today's formats and whether its pair is there, its field `pairname` names the other file.
// Files linked by `pairname` (both ways) form one group; a group's JPEGs are its names that end
// in .jpg or .jpeg, its raws the others, and each JPEG is shown with every raw of its group (a
// JPEG's `pairname` names only its first raw).
#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "catalogue_view.h"
#include "commands.h"
#include "json.h"
#include "options.h"
#include "pfhost_system.h"
#include "plugin_library.h"
#include "plugin_path.h"
#include "status.h"
#include "table.h"
#include "utf.h"
#include "value_text.h"

namespace pf::host {

namespace {

// The photo plug-in's answers of `rawpair`.
constexpr std::string_view kBoth = "JPEG and raw";
constexpr std::string_view kJpegOnly = "JPEG only";
constexpr std::string_view kRawOnly = "raw only";

// The photo plug-in where the first one is found: the same folder, its own name.
std::string PhotoPluginPath() {
  std::string path = DefaultPluginPath();
  const size_t at = path.rfind("persianfields");
  if (at != std::string::npos) path.replace(at, 13, "persianphotos");
  return path;
}

bool EndsWithFolded(const std::string& text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = text[text.size() - ending.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}
bool IsJpegName(const std::string& path) { return EndsWithFolded(path, ".jpg") || EndsWithFolded(path, ".jpeg"); }

// The folder part of a path as given, its separator included ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const char separator = JoinPath("a", "b")[1];
  const size_t last = path.find_last_of(separator == '/' ? std::string("/") : std::string("/") + separator);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

struct Node {
  std::string label;     // the path as shown
  std::string presence;  // the plug-in's `rawpair`; empty for a pair's name not asked itself
  bool shown = false;    // given, or an entry of a folder given: its group is shown
};

class Groups {
 public:
  size_t Add(const std::string& label) {
    const std::string key = AbsolutePath(label);
    const auto [it, added] = index_.emplace(key, nodes_.size());
    if (added) {
      nodes_.push_back({label, {}});
      parent_.push_back(parent_.size());
    }
    return it->second;
  }
  Node& operator[](size_t i) { return nodes_[i]; }
  void Join(size_t a, size_t b) { parent_[Root(a)] = Root(b); }
  size_t Root(size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  size_t size() const { return nodes_.size(); }

 private:
  std::vector<Node> nodes_;
  std::vector<size_t> parent_;
  std::map<std::string, size_t> index_;
};

// One line of the output: a JPEG with its raws, a JPEG alone or a raw alone.
struct Line {
  std::string status;
  std::string jpeg;  // empty for a raw alone
  std::vector<std::string> raws;
};

void PrintLines(const std::vector<Line>& lines, bool tsv) {
  const Row header = {"status", "jpeg", "raw"};
  std::vector<Row> rows;
  for (const Line& line : lines) {
    if (line.raws.empty()) rows.push_back({line.status, line.jpeg, ""});
    for (const std::string& raw : line.raws) rows.push_back({line.status, line.jpeg, raw});
  }
  if (tsv) PrintTsv(header, rows);
  else PrintTable(header, rows, {false, false, false});
}

void PrintJson(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& line : lines) {
    out += "{\"status\": " + JsonString(line.status) +
           ", \"jpeg\": " + (line.jpeg.empty() ? std::string("null") : JsonString(line.jpeg)) + ", \"raws\": [";
    for (size_t i = 0; i < line.raws.size(); ++i) out += (i == 0 ? "" : ", ") + JsonString(line.raws[i]);
    out += "]}\n";
  }
  Write(Stream::Out, out);
}

}  // namespace

int ListPairs(const std::string& library, const std::vector<std::string>& args) {
  enum class Output { kTable,
                      kTsv,
                      kJson } output = Output::kTable;
  bool orphans = false;
  std::vector<std::string> paths;
  const int read = ReadArguments("pairs", args, &paths, [&](size_t* i) {
    const std::string& arg = args[*i];
    if (arg == "--tsv") output = Output::kTsv;
    else if (arg == "--json") output = Output::kJson;
    else if (arg == "--orphans") orphans = true;
    else return OptionRead::kUnknown;
    return OptionRead::kTaken;
  });
  if (read != kExitOk) return read;
  if (paths.empty()) return UsageError("pairs: name a file or a folder");

  const std::string plugin_path = library.empty() ? PhotoPluginPath() : library;
  if (ProbePath(plugin_path) == PathKind::Missing) return Fail("cannot load " + plugin_path + ": no such file");
  PluginLibrary plugin;
  std::string error;
  if (!plugin.Load(plugin_path, &error)) return Fail(error);
  const PluginApi& api = plugin.api();
  const Catalogue catalogue = ReadCatalogue(api);
  const Field* const rawpair = FindField(catalogue, "rawpair");
  const Field* const pairname = FindField(catalogue, "pairname");
  if (rawpair == nullptr || pairname == nullptr || rawpair->type != MultipleChoice || pairname->type != WideString)
    return Fail(plugin_path + " has no fields rawpair and pairname: pairs needs the photo plug-in (--plugin)");

  // The files to ask: each file given, and the files among the entries of each folder given;
  // beside a file given, the other files of its folder too, so that its group is whole, though
  // only the groups of the files given and of the folders' entries are shown.
  int status = kExitOk;
  struct File {
    std::string path;
    bool shown;
  };
  std::vector<File> files;
  std::string why;
  // The files of `folder`, each named `prefix` + its name (the prefix ends in the separator the
  // path was given with, so that every name of a folder is spelled alike).
  const auto add_folder = [&](const std::string& folder, const std::string& prefix, bool shown) {
    std::vector<std::string> names;
    if (!ListFolder(folder, &names)) return false;
    for (const std::string& name : names) {
      const std::string entry = prefix + name;
      if (ProbePath(entry) == PathKind::File && ReachesPlugin(entry, &why)) files.push_back({entry, shown});
    }
    return true;
  };
  for (const std::string& path : paths) {
    if (!ReachesPlugin(path, &why)) {
      status = Fail("cannot pass " + path + " to the plug-in: " + why);
      continue;
    }
    switch (ProbePath(path)) {
      case PathKind::Missing: status = Fail("no such file or folder: " + path); break;
      case PathKind::File: {
        files.push_back({path, true});
        // Its group's other files, asked but not shown by themselves.
        const std::string folder = FolderOf(path);
        add_folder(folder.empty() ? std::string(".") : folder, folder, false);
        break;
      }
      case PathKind::Folder:
        if (!add_folder(path, JoinPath(path, ""), true)) status = Fail("cannot read folder " + path);
        break;
    }
  }

  Groups groups;
  std::map<std::string, Value> asked;  // by absolute path: a file met twice is asked once
  for (const File& entry : files) {
    const std::string& file = entry.path;
    const std::u16string wide = PluginPath(file);
    const auto [known, first] = asked.emplace(AbsolutePath(file), Value{});
    if (first) known->second = ReadValue(api, wide, rawpair->index, 0);
    const Value& answer = known->second;
    if (answer.result != MultipleChoice) continue;  // neither a JPEG nor a raw
    if (answer.bytes != kBoth && answer.bytes != kJpegOnly && answer.bytes != kRawOnly) continue;
    const size_t node = groups.Add(file);
    groups[node].shown = groups[node].shown || entry.shown;
    if (!first) continue;
    groups[node].presence = answer.bytes;
    if (answer.bytes != kBoth) continue;
    const Value other = ReadValue(api, wide, pairname->index, 0);
    if (other.result != WideString || other.wide.empty()) continue;
    const size_t partner = groups.Add(FolderOf(file) + Utf8(other.wide));
    groups.Join(node, partner);
  }

  // Each group, by its members in order: its JPEGs each with all its raws, or its lone file.
  std::vector<size_t> order(groups.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return groups[a].label < groups[b].label; });
  std::map<size_t, std::vector<size_t>> members;
  std::vector<size_t> roots;
  for (const size_t i : order) {
    const size_t root = groups.Root(i);
    if (members[root].empty()) roots.push_back(root);
    members[root].push_back(i);
  }
  std::vector<Line> lines;
  for (const size_t root : roots) {
    const std::vector<size_t>& group = members[root];
    if (std::none_of(group.begin(), group.end(), [&](size_t i) { return groups[i].shown; })) continue;
    if (group.size() == 1) {
      const Node& lone = groups[group[0]];
      if (lone.presence == kJpegOnly) lines.push_back({std::string(kJpegOnly), lone.label, {}});
      else if (lone.presence == kRawOnly) lines.push_back({std::string(kRawOnly), "", {lone.label}});
      // A JPEG and raw whose other file the plug-in did not name: nothing to pair it with.
      continue;
    }
    if (orphans) continue;
    std::vector<std::string> raws;
    for (const size_t i : group) {
      if (!IsJpegName(groups[i].label)) raws.push_back(groups[i].label);
    }
    for (const size_t i : group) {
      if (IsJpegName(groups[i].label)) lines.push_back({std::string(kBoth), groups[i].label, raws});
    }
  }
  if (output == Output::kJson) PrintJson(lines);
  else PrintLines(lines, output == Output::kTsv);
  return status;
}

}  // namespace pf::host
