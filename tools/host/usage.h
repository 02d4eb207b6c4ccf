// What the host tells about itself: the usage text of --help and the help of each command, for
// `pfhost help [COMMAND]` and `COMMAND --help`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pf::host {

// What --help and a bare `pfhost help` print.
extern const std::string_view kUsage;

// The help of one command.
struct CommandHelp {
  std::string_view name;
  std::string_view text;
};

// The command of that name (fields, show, set, compare), or null.
const CommandHelp* FindCommand(std::string_view name);

// `help [COMMAND]`: the usage text, or the command's help.
int Help(const std::vector<std::string>& args);

}  // namespace pf::host
