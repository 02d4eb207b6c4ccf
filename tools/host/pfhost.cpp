// pfhost: a console host for content plug-ins. It loads a plug-in library by path the way a file
// manager does, reads its catalogue, and then lists it, shows a table of fields for files or the
// entries of a folder, sets a date or time of a file, or compares two files as text with a
// progress bar. This file reads the global options and hands the rest to a command.
//
// What it knows about the plug-in and the fields of files comes through the nine exports. Being a
// tool of the same repository, it also uses three pure units of the library, none of which calls
// the plug-in or the system: the calendar, to read a Solar Hijri date typed for `set`
// (command_set.cpp) and to write the Gregorian date of a stamp column (stamp_columns.cpp); from
// windows/, the PE version reader, to read the plug-in file's version resource for --version
// (command_version.cpp), and the device-name rule, to tell which paths the Windows plug-in refuses
// (plugin_path_win32.cpp). It reads files itself three times: the plug-in's own file for
// --version; two files that the comparison found without a differing byte, to tell the same bytes
// from a CR LF against a lone CR (command_compare.cpp); and the stamps of a file for the stamp
// columns of `show`, which the plug-in gives only as a local date and time of day, with the
// offset from UTC that the plug-in of the system applies to them (pfhost_system.h).
#include <string>
#include <vector>

#include "catalogue_view.h"
#include "commands.h"
#include "options.h"
#include "pfhost_system.h"
#include "plugin_library.h"
#include "plugin_set.h"
#include "status.h"
#include "usage.h"

namespace pf::host {

namespace {

int RunCommand(const std::vector<std::string>& args) {
  std::string library;
  bool version = false;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "-h" || arg == "--help") {
      Write(Stream::Out, kUsage);
      return kExitOk;
    } else if (arg == "--version") {
      version = true;
    } else if (const OptionMatch plugin = MatchValueOption(args, &i, 'p', "plugin", &value); plugin != OptionMatch::kNo) {
      if (plugin == OptionMatch::kMissing) return UsageError(arg + " needs a library path");
      library = AbsolutePath(value);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else {
      break;
    }
  }
  const std::string chosen = library;
  const bool explicit_library = !library.empty();
  if (library.empty()) library = DefaultPluginPath();
  if (version) return ShowVersion(library);
  if (i == args.size()) return UsageError("name a command: fields, show, find, organize, pairs, set or compare");
  const std::string command = args[i];
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  if (command == "help") return Help(rest);
  const CommandHelp* help = FindCommand(command);
  if (help == nullptr) return UsageError("unknown command '" + command + "'");
  // COMMAND --help (or -h) anywhere before "--" shows the command's help and does nothing else.
  for (const std::string& arg : rest) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      Write(Stream::Out, help->text);
      return kExitOk;
    }
  }

  if (command == "pairs") return ListPairs(chosen, rest);  // the photo plug-in's
  if (ProbePath(library) == PathKind::Missing) return Fail("cannot load " + library + ": no such file");
  PluginSet plugins;
  std::string error;
  if (!LoadPlugins(library, explicit_library, &plugins, &error)) return Fail(error);
  const PluginApi& api = plugins.first().api();
  const Catalogue& catalogue = plugins.first().catalogue;

  if (command == "fields") {
    if (rest.size() == 1 && rest[0] == "--settable") return ListSettable(catalogue);
    if (!rest.empty()) return UsageError("fields takes no arguments but --settable");
    for (const PluginSource& source : plugins.sources) {
      if (&source != &plugins.first()) Write(Stream::Out, "\nplug-in " + source.path + ":\n");
      ListCatalogue(source.catalogue);
    }
    return kExitOk;
  }
  if (command == "show") return ShowTable(plugins, rest);
  if (command == "find") return FindFiles(plugins, rest);
  if (command == "organize") return Organize(plugins, rest);
  if (command == "set") return SetField(api, catalogue, rest);
  return CompareFiles(api, catalogue, rest);
}

}  // namespace

int RunHost(const std::vector<std::string>& args) {
  const int status = RunCommand(args);
  // Output that did not get through makes the run fail, however the command went: a table cut
  // short on a full disk must not pass for a whole one. A reader that closed its pipe is not a
  // failure (WriteFailed leaves it out), and a failure of standard error has nowhere to be told.
  std::string reason;
  if (WriteFailed(Stream::Out, &reason)) return Fail("cannot write to standard output: " + reason);
  if (WriteFailed(Stream::Err, &reason)) return kExitError;
  return status;
}

}  // namespace pf::host
