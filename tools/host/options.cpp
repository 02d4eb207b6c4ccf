/*
 * Recognises options that take a value in four spellings, and walks a command's arguments, sending
 * operands to a list and each option to a reader that the caller supplies. The two share the
 * index. A reader that calls MatchValueOption lets it move `*i` past a separate value, and the
 * walk's own increment then lands on the next unread argument.
 */
#include "options.h"

#include "status.h"

namespace pf::host {

OptionMatch MatchValueOption(const std::vector<std::string>& args, size_t* i, char short_name,
                             std::string_view long_name, std::string* value) {
  const std::string& arg = args[*i];
  const std::string short_form = {'-', short_name};
  const std::string long_form = "--" + std::string(long_name);
  if (arg == short_form || arg == long_form) {
    // At the end of the list there is no value to take, so `*i` stays where it is and the caller
    // reports the missing value.
    if (*i + 1 == args.size()) return OptionMatch::kMissing;
    *value = args[++*i];
    return OptionMatch::kYes;
  }
  // Only the first "=" splits: "--plugin=a=b" yields "a=b".
  if (arg.rfind(long_form + "=", 0) == 0) {
    *value = arg.substr(long_form.size() + 1);
    return OptionMatch::kYes;
  }
  if (arg.size() > 2 && arg.rfind(short_form, 0) == 0) {  // "-fsize": the value attached
    *value = arg.substr(2);
    return OptionMatch::kYes;
  }
  return OptionMatch::kNo;
}

int ReadArguments(std::string_view command, const std::vector<std::string>& args, std::vector<std::string>* operands,
                  const std::function<OptionRead(size_t* i)>& read_option) {
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options || arg.size() < 2 || arg[0] != '-') {
      operands->push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else {
      switch (read_option(&i)) {
        case OptionRead::kTaken: break;
        case OptionRead::kFailed: return kExitError;
        case OptionRead::kUnknown: return UsageError(std::string(command) + ": unknown option " + arg);
      }
    }
  }
  return kExitOk;
}

}  // namespace pf::host
