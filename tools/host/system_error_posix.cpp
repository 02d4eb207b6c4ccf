// The error texts of the C library, strerror's, for errno values.
#include <cstring>

#include "system_error.h"

namespace pf::host {

std::string SystemErrorText(unsigned long code) {
  const char* text = std::strerror(static_cast<int>(code));
  return text == nullptr || *text == '\0' ? "error " + std::to_string(code) : std::string(text);
}

}  // namespace pf::host
