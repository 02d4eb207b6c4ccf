// Work done when the library is loaded, on the loading thread.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/random.h"

namespace pf {

// Seeds the loading thread's generator with the low 32 bits of the current time in seconds.
inline void OnLibraryLoad() {
  SeedRandom(static_cast<uint32_t>(platform::CurrentTimeSeconds()));
}

}  // namespace pf
