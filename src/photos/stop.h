// The process-wide stop flag of the photo plug-in. ContentStopGetValueW raises it and every value
// call lowers it first, as the interface has it; a read of a photo looks at it between two reads
// of the file and ends there (photo_source.h). Relaxed: it orders nothing, a stop seen one read
// late costs one read.
#pragma once

#include <atomic>
#include <cstdint>

namespace pf::photos {

inline std::atomic<int32_t> g_stop_requested{0};

inline void LowerStop() { g_stop_requested.store(0, std::memory_order_relaxed); }
inline void RaiseStop() { g_stop_requested.store(1, std::memory_order_relaxed); }
inline bool StopRaised() { return g_stop_requested.load(std::memory_order_relaxed) != 0; }

}  // namespace pf::photos
