// A plug-in that shows the host what the host gave it, for tests that must see what crosses the
// interface rather than what a file kept:
//   field 0 "date": an editable date whose value is the last DateValue a set call handed over,
//                   exactly as handed over (no calendar applied), 0000/00/00 before any;
//   field 1 "long text": wide text as long as the capacity allows, "x" repeated, cut to the
//                   capacity as the library cuts it (capacity in bytes, half as many UTF-16 units,
//                   the terminator included);
//   field 2 "long word": 8-bit text as long as the capacity allows, "y" repeated;
// and values of each kind, fixed, for the forms of output:
//   field 3 "weekday": Tuesday as the library writes it, U+200F between its two words;
//   field 4 "odd bytes": 8-bit text with a quote, a backslash, control characters and a byte that
//                   is no UTF-8;
//   field 5 "flag": a Boolean held as 4 (true); field 6 "ratio": the double 0.1;
//   field 7 "lone": wide text with a lone surrogate; field 8 "nothing": no value (a file error);
//   field 9 "count": the 64-bit number -1234567890123.
// Every file is the same to it; it opens none.
#include <algorithm>
#include <cstring>

#include "persianfields.h"

namespace {

DateValue g_date = {0, 0, 0};

constexpr const char* kNames[] = {"date", "long text", "long word", "weekday", "odd bytes",
                                  "flag", "ratio", "lone", "nothing", "count"};
constexpr int32_t kTypes[] = {Date, WideString, String, String, String,
                              Boolean, NumericFloat, String, Numeric32, Numeric64};
constexpr int32_t kFieldCount = 10;

constexpr char16_t kTuesday[] = u"\u0633\u0647\u200F\u0634\u0646\u0628\u0647";
constexpr char kOddBytes[] = "a\"b\\c\x01\t\xFF\x7F\u00e9";
constexpr char16_t kLone[] = {u'a', 0xD800, u'b', 0};

// Copies a terminated text of `Unit`s that fits any buffer the host passes.
template <typename Unit, size_t N>
int32_t Put(void* value, const Unit (&text)[N], int32_t type) {
  std::memcpy(value, text, sizeof text);
  return type;
}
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
    case 3: return Put(value, kTuesday, WideString);
    case 4: return Put(value, kOddBytes, String);
    case 5: {
      const int32_t flag = 4;
      std::memcpy(value, &flag, sizeof flag);
      return Boolean;
    }
    case 6: {
      const double ratio = 0.1;
      std::memcpy(value, &ratio, sizeof ratio);
      return NumericFloat;
    }
    case 7: return Put(value, kLone, WideString);
    case 8: return ResultFileError;
    case 9: {
      const int64_t count = -1234567890123;
      std::memcpy(value, &count, sizeof count);
      return Numeric64;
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
