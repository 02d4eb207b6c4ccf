// The recursive walk of `find` and `organize`: every entry under the paths given, sorted by name
// folder by folder, links reported as links and never followed, and folders left out by their
// absolute path (a target folder inside a source folder is not walked into).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "organize_system.h"

namespace pf::host {

// Calls `visit` for each entry that is not a folder (files, links, others) under `paths` (a file
// given is visited itself); `fault` gets a message for a path that is missing or a folder that
// cannot be read, and the walk goes on. `skip` holds absolute folders not walked into.
void WalkFiles(const std::vector<std::string>& paths, const std::vector<std::string>& skip,
               const std::function<void(const std::string& path, EntryKind kind)>& visit,
               const std::function<void(const std::string& message)>& fault);

}  // namespace pf::host
