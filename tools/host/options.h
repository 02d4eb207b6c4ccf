// Options that take a value, read the way getopt_long reads them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pf::host {

// clang-format off
enum class OptionMatch { kNo, kYes, kMissing };
// clang-format on

// Whether args[*i] is the option `-s` / `--long` that takes a value, in any of the forms
// "-s VALUE", "-sVALUE", "--long VALUE" and "--long=VALUE": kNo when it is another argument;
// kMissing when the value should follow but args[*i] is the last argument; kYes with the value in
// `value` and `*i` moved to the last argument that the option took.
OptionMatch MatchValueOption(const std::vector<std::string>& args, size_t* i, char short_name,
                             std::string_view long_name, std::string* value);

}  // namespace pf::host
