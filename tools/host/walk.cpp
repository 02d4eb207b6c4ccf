#include "walk.h"

#include <algorithm>

#include "pfhost_system.h"
#include "text.h"

namespace pf::host {

namespace {

void WalkFolder(const std::string& folder, const std::vector<std::string>& skip,
                const std::function<void(const std::string&, EntryKind)>& visit,
                const std::function<void(const std::string&)>& fault) {
  std::vector<std::string> names;
  if (!ListFolder(folder, &names)) {
    fault("cannot read folder " + Printable(folder));
    return;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = JoinPath(folder, name);
    const EntryKind kind = ProbeEntry(path);
    if (kind == EntryKind::kFolder) {
      if (std::find(skip.begin(), skip.end(), AbsolutePath(path)) == skip.end()) WalkFolder(path, skip, visit, fault);
    } else if (kind != EntryKind::kMissing) {
      visit(path, kind);
    }
  }
}

}  // namespace

void WalkFiles(const std::vector<std::string>& paths, const std::vector<std::string>& skip,
               const std::function<void(const std::string&, EntryKind)>& visit,
               const std::function<void(const std::string&)>& fault) {
  for (const std::string& path : paths) {
    const EntryKind kind = ProbeEntry(path);
    if (kind == EntryKind::kMissing) fault("no such file or folder: " + Printable(path));
    else if (kind == EntryKind::kFolder) WalkFolder(path, skip, visit, fault);
    else visit(path, kind);
  }
}

}  // namespace pf::host
