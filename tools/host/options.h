// The command line of a command, read the way getopt_long reads it: options that take a value,
// and the walk over a command's arguments that tells options from operands.
#pragma once

#include <cstddef>
#include <functional>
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

// What a command made of one of its options.
// clang-format off
enum class OptionRead { kTaken, kUnknown, kFailed };
// clang-format on

// Walks a command's arguments: each argument that begins with "-" (a lone "-" aside) and comes
// before "--" goes to `read_option` with its position, which may move past a value the option
// takes; "--" ends the options, for a file whose name begins with "-"; every other argument goes
// to `operands`, in order. kFailed means the reader has reported the fault itself. Returns kExitOk,
// or kExitError after an unknown option ("COMMAND: unknown option ARG") or a failed one.
int ReadArguments(std::string_view command, const std::vector<std::string>& args, std::vector<std::string>* operands,
                  const std::function<OptionRead(size_t* i)>& read_option);

}  // namespace pf::host
