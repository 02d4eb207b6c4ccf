// The operating system's own words for one of its error numbers (errno on POSIX systems,
// GetLastError on Windows), for messages of the host kit and the console host.
#pragma once

#include <string>

namespace pf::host {

// What the system says of error `code`: strerror's text on POSIX systems ("No space left on
// device"), "error N: " and FormatMessageW's text on Windows; "error N" when it says nothing.
std::string SystemErrorText(unsigned long code);

}  // namespace pf::host
