// Version resources on Linux: read from the file itself when it is a PE image.
#include "platform/platform.h"

namespace pf::platform {

bool ReadFileVersion(const char16_t* /*path*/, FileVersion* /*out*/) {
  return false;  // the PE reader comes with the version fields
}

}  // namespace pf::platform
