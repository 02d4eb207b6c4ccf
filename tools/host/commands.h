// The host's commands, one file each: each takes the arguments after its name and returns the
// exit status. `show`, `set` and `compare` check their own arguments; dispatch (pfhost.cpp) has
// loaded the plug-in and read its catalogue before it calls them.
#pragma once

#include <string>
#include <vector>

#include "catalogue_view.h"
#include "plugin_library.h"
#include "plugin_set.h"

namespace pf::host {

// `fields`: the catalogue as a table, then the comparison entry and the detection string.
int ListCatalogue(const Catalogue& catalogue);

// `fields --settable`: the names of the fields that `set` can change on this system, one a line
// (what the bash completion offers after `set`).
int ListSettable(const Catalogue& catalogue);

// `show [--tsv | --json] [--raw-text] [--persian-digits] [-f COLUMN[:UNIT]]... [--format FORMAT]
// [--] PATH...`: a table of field values, of both plug-ins' fields where the photo plug-in is loaded.
int ShowTable(const PluginSet& plugins, const std::vector<std::string>& args);

// `set FIELD [--persian|--gregorian] VALUE [--] FILE...`: sets a date or time of day.
int SetField(const PluginApi& api, const Catalogue& catalogue, const std::vector<std::string>& args);

// `compare FIRST SECOND`: compares two files as text, with a progress bar on a terminal.
int CompareFiles(const PluginApi& api, const Catalogue& catalogue, const std::vector<std::string>& args);

// `find PATH... --taken RANGE | --written RANGE | --created RANGE [--gregorian] [-0]`: the files
// under PATH whose date falls in RANGE, one a line.
int FindFiles(const PluginSet& plugins, const std::vector<std::string>& args);

// `organize TEMPLATE PATH... [--into FOLDER] [--apply] ...` and `organize --undo JOURNAL`: moves
// photos to the names a template gives them, journaled, and puts them back.
int Organize(const PluginSet& plugins, const std::vector<std::string>& args);

// `pairs [--tsv | --json] [--orphans] [--] PATH...`: each JPEG with its raw files, and the lone
// ones, by the photo plug-in at `library` (empty: the one beside the first plug-in), which it
// loads itself (command_pairs.cpp).
int ListPairs(const std::string& library, const std::vector<std::string>& args);

// `--version`: this program's version, and the file version of the plug-in at `library`.
int ShowVersion(const std::string& library);

}  // namespace pf::host
