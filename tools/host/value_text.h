// One value of one field of one file, asked of the plug-in and written as the text a table shows.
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

// A date as YYYY/MM/DD, a time of day as HH:MM:SS.
std::string DateText(const DateValue& date);
std::string TimeText(const TimeValue& time);

// What a value call for `path` (absolute, UTF-16) gave, as table text: the value, or "n/a" for a
// file error and a word for the other result codes. `numeric` tells whether it lines up to the
// right.
std::string ValueText(const PluginApi& api, const std::u16string& path, int32_t index, int32_t unit,
                      bool* numeric);

}  // namespace pf::host
