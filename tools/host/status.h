// How a run of the host ends: its exit statuses, and the two ways an error is reported on
// standard error (a plain failure, and a misuse of the command line that points to --help).
#pragma once

#include <string>

namespace pf::host {

// Exit statuses: success, "the files differ" of a comparison, and every error.
constexpr int kExitOk = 0;
constexpr int kExitDifferent = 1;
constexpr int kExitError = 2;

// "pfhost: MESSAGE" on standard error; returns kExitError.
int Fail(const std::string& message);

// The same, followed by a pointer to --help; returns kExitError.
int UsageError(const std::string& message);

}  // namespace pf::host
