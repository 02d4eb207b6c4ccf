// The nine exports of the photo plug-in. Each one is a thin shell over the room that does the
// work; none of them throws, logs or keeps a pointer it was given. Its fields are read-only and
// it compares no files, so ContentSetValueW and ContentCompareFilesW refuse every request.
#include "persianfields.h"
#include "photos/catalogue.h"
#include "photos/get_value.h"
#include "photos/stop.h"

extern "C" {

PF_EXPORT int32_t ContentGetDetectString(char* detect, int32_t size) {
  return pf::photos::GetPhotoDetectString(detect, size);
}

PF_EXPORT int32_t ContentGetSupportedField(int32_t index, char* name, char* units, int32_t size) {
  return pf::photos::GetPhotoSupportedField(index, name, units, size);
}

PF_EXPORT int32_t ContentGetSupportedFieldFlags(int32_t index) {
  return pf::photos::GetPhotoSupportedFieldFlags(index);
}

PF_EXPORT int32_t ContentGetDefaultSortOrder(int32_t index) {
  return pf::photos::GetPhotoDefaultSortOrder(index);
}

PF_EXPORT int32_t ContentGetValueW(const PfChar16* path, int32_t index, int32_t unit, void* value,
                                   int32_t capacity, int32_t flags) {
  pf::photos::LowerStop();
  return pf::photos::GetPhotoValue(path, index, unit, value, capacity, flags);
}

// No field of this plug-in is editable.
PF_EXPORT int32_t ContentSetValueW(const PfChar16* /*path*/, int32_t /*index*/, int32_t /*unit*/,
                                   int32_t /*type*/, const void* /*value*/, int32_t /*flags*/) {
  return ResultNoSuchField;
}

PF_EXPORT void ContentStopGetValueW(const PfChar16* /*path*/) { pf::photos::RaiseStop(); }

PF_EXPORT void ContentSetDefaultParams(void* /*params*/) {}

// The catalogue has no comparison entry.
PF_EXPORT int32_t ContentCompareFilesW(CompareProgressCallback /*progress*/, int32_t /*compare_index*/,
                                       const PfChar16* /*first*/, const PfChar16* /*second*/,
                                       void* /*reserved*/) {
  return CompareUnsupported;
}

}  // extern "C"
