#include "options.h"

namespace pf::host {

OptionMatch MatchValueOption(const std::vector<std::string>& args, size_t* i, char short_name,
                             std::string_view long_name, std::string* value) {
  const std::string& arg = args[*i];
  const std::string short_form = {'-', short_name};
  const std::string long_form = "--" + std::string(long_name);
  if (arg == short_form || arg == long_form) {
    if (*i + 1 == args.size()) return OptionMatch::kMissing;
    *value = args[++*i];
    return OptionMatch::kYes;
  }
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

}  // namespace pf::host
