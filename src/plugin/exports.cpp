// The nine exports of the content plug-in interface. Each one is a thin shell over the room that
// does the work; none of them throws, logs or keeps a pointer it was given.
#include "persianfields.h"

#include <atomic>

#include "compare/compare_files.h"
#include "fields/catalogue.h"
#include "fields/get_value.h"
#include "fields/set_value.h"

namespace {

// The process-wide stop flag of the interface: ContentStopGetValueW sets it and every value call
// clears it first, as the interface has it. Nothing reads it: no computation consults it, and no
// answer depends on it. Relaxed stores, since nothing is ordered by it.
std::atomic<int32_t> g_stop_requested{0};

}  // namespace

extern "C" {

PF_EXPORT int32_t ContentGetDetectString(char* detect, int32_t size) {
  return pf::GetDetectString(detect, size);
}

PF_EXPORT int32_t ContentGetSupportedField(int32_t index, char* name, char* units, int32_t size) {
  return pf::GetSupportedField(index, name, units, size);
}

PF_EXPORT int32_t ContentGetSupportedFieldFlags(int32_t index) {
  return pf::GetSupportedFieldFlags(index);
}

PF_EXPORT int32_t ContentGetDefaultSortOrder(int32_t index) {
  return pf::GetDefaultSortOrder(index);
}

PF_EXPORT int32_t ContentGetValueW(const PfChar16* path, int32_t index, int32_t unit, void* value,
                                   int32_t capacity, int32_t flags) {
  g_stop_requested.store(0, std::memory_order_relaxed);
  return pf::GetFieldValue(path, index, unit, value, capacity, flags);
}

PF_EXPORT int32_t ContentSetValueW(const PfChar16* path, int32_t index, int32_t /*unit*/,
                                   int32_t /*type*/, const void* value, int32_t /*flags*/) {
  return pf::SetFieldValue(path, index, value);
}

PF_EXPORT void ContentStopGetValueW(const PfChar16* /*path*/) {
  g_stop_requested.store(1, std::memory_order_relaxed);
}

PF_EXPORT void ContentSetDefaultParams(void* /*params*/) {}

PF_EXPORT int32_t ContentCompareFilesW(CompareProgressCallback progress, int32_t compare_index,
                                       const PfChar16* first, const PfChar16* second,
                                       void* /*reserved*/) {
  return pf::CompareFilesAsText(progress, compare_index, first, second);
}

}  // extern "C"
