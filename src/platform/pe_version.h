// The PE version reader lives in windows/pe_version.h now. The console host still includes it by
// this name and calls it as platform::ReadPeFileVersion; this header goes once it no longer does.
#pragma once

#include "windows/pe_version.h"

namespace pf::platform {
using windows::ByteSource;
using windows::ReadPeFileVersion;
}  // namespace pf::platform
