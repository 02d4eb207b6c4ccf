// A plug-in that shows the host what the host gave it, for tests that must see what crosses the
// interface rather than what a file kept:
//   field 0 "date": an editable date whose value is the last DateValue a set call handed over,
//                   exactly as handed over (no calendar applied), 0000/00/00 before any;
//   field 1 "long text": wide text as long as the capacity allows, "x" repeated, cut to the
//                   capacity as the library cuts it (capacity in bytes, half as many UTF-16 units,
//                   the terminator included);
//   field 2 "long word": 8-bit text as long as the capacity allows, "y" repeated.
// Every file is the same to it; it opens none.
#include <algorithm>
#include <cstring>

#include "persianfields.h"

namespace {

DateValue g_date = {0, 0, 0};

constexpr const char* kNames[] = {"date", "long text", "long word"};
constexpr int32_t kTypes[] = {Date, WideString, String};
constexpr int32_t kFieldCount = 3;
constexpr int32_t kTextLength = 10000;  // longer than any buffer the host passes

void CopyName(char* to, const char* name, int32_t size) {
  if (size <= 0) return;
  const size_t length = std::min(std::strlen(name), static_cast<size_t>(size - 1));
  std::memcpy(to, name, length);
  to[length] = '\0';
}

}  // namespace

extern "C" {

int32_t ContentGetDetectString(char* detect, int32_t size) {
  CopyName(detect, "", size);
  return 0;
}

int32_t ContentGetSupportedField(int32_t index, char* name, char* units, int32_t size) {
  if (index < 0 || index >= kFieldCount) return NoMoreFields;
  CopyName(name, kNames[index], size);
  CopyName(units, "", size);
  return kTypes[index];
}

int32_t ContentGetSupportedFieldFlags(int32_t index) { return index == 0 ? Editable : 0; }
int32_t ContentGetDefaultSortOrder(int32_t) { return 1; }

int32_t ContentGetValueW(const PfChar16*, int32_t index, int32_t, void* value, int32_t capacity, int32_t) {
  switch (index) {
    case 0:
      if (capacity < static_cast<int32_t>(sizeof g_date)) return ResultFileError;
      std::memcpy(value, &g_date, sizeof g_date);
      return Date;
    case 1: {
      if (capacity < 2) return ResultFileError;
      const int32_t length = std::min(kTextLength, capacity / 2 - 1);
      auto* units = static_cast<PfChar16*>(value);
      for (int32_t i = 0; i < length; ++i) units[i] = u'x';
      units[length] = 0;
      return WideString;
    }
    case 2: {
      if (capacity < 1) return ResultFileError;
      const int32_t length = std::min(kTextLength, capacity - 1);
      std::memset(value, 'y', static_cast<size_t>(length));
      static_cast<char*>(value)[length] = '\0';
      return String;
    }
    default:
      return ResultNoSuchField;
  }
}

int32_t ContentSetValueW(const PfChar16*, int32_t index, int32_t, int32_t, const void* value, int32_t) {
  if (index != 0) return ResultNoSuchField;
  std::memcpy(&g_date, value, sizeof g_date);
  return ResultSetDone;
}

void ContentStopGetValueW(const PfChar16*) {}
void ContentSetDefaultParams(void*) {}

int32_t ContentCompareFilesW(CompareProgressCallback, int32_t, const PfChar16*, const PfChar16*, void*) {
  return CompareUnsupported;
}

}  // extern "C"
