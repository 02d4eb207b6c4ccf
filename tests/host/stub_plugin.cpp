// A plug-in that lacks one export (ContentCompareFilesW): the host must refuse it with a message
// that names the missing entry point, as a file manager would refuse to load it.
#include "persianfields.h"

extern "C" {

int32_t ContentGetDetectString(char* detect, int32_t size) {
  if (size > 0) detect[0] = '\0';
  return 0;
}

int32_t ContentGetSupportedField(int32_t, char*, char*, int32_t) { return NoMoreFields; }
int32_t ContentGetSupportedFieldFlags(int32_t) { return 0; }
int32_t ContentGetDefaultSortOrder(int32_t) { return 1; }

int32_t ContentGetValueW(const PfChar16*, int32_t, int32_t, void*, int32_t, int32_t) {
  return ResultNoSuchField;
}

int32_t ContentSetValueW(const PfChar16*, int32_t, int32_t, int32_t, const void*, int32_t) {
  return ResultNoSuchField;
}

void ContentStopGetValueW(const PfChar16*) {}
void ContentSetDefaultParams(void*) {}

}  // extern "C"
