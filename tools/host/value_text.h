// One value of one field of one file, asked of the plug-in, kept as the plug-in wrote it, and
// written as the text a table shows.
#pragma once

#include <cstdint>
#include <string>

#include "persianfields.h"
#include "plugin_library.h"

namespace pf::host {

// A value buffer large enough for any text the host asks for: kValueUnits units of UTF-16, or
// twice as many bytes of 8-bit text, the terminator included, whichever the field writes. The
// interface counts a value buffer's capacity in bytes: a value call is given kValueBytes.
constexpr int32_t kValueUnits = 2048;
constexpr int32_t kValueBytes = kValueUnits * static_cast<int32_t>(sizeof(char16_t));
struct ValueBuffer {
  alignas(8) char16_t units[kValueUnits + 4];
};

// What a value call gave: `result` is the type it wrote (and says which member holds the value)
// or its result code (no value).
struct Value {
  int32_t result = ResultFileError;
  int64_t integer = 0;  // Numeric32, Numeric64; Boolean as 0 or 1
  double real = 0;      // NumericFloat
  DateValue date = {};
  TimeValue time = {};
  std::string bytes;    // MultipleChoice, String: the 8-bit text as it came
  std::u16string wide;  // WideString: the UTF-16 text as it came
};

// Asks the plug-in for field `index` in unit `unit` of `path` (absolute, UTF-16).
Value ReadValue(const PluginApi& api, const std::u16string& path, int32_t index, int32_t unit);

// Whether the value is a number, which a table lines up to the right.
bool IsNumeric(const Value& value);
// Whether the value is text of the plug-in's (String, MultipleChoice, WideString).
bool IsText(const Value& value);

// A date as YYYY/MM/DD, a time of day as HH:MM:SS.
std::string DateText(const DateValue& date);
std::string TimeText(const TimeValue& time);

// The value as table text, UTF-8: the number, date or time, yes or no, the text (8-bit text as
// its bytes, a lone surrogate of wide text as U+FFFD), or "n/a" for a file error and a word for
// the other result codes.
std::string ValueText(const Value& value);

}  // namespace pf::host
