// Windows' wide strings are UTF-16 in wchar_t units, 16 bits there: the host kit's conversions
// (utf.h) serve them, unit for unit. For the Windows code of the host and of the tests.
#pragma once

#include <string>
#include <string_view>

#include "utf.h"

namespace pf::host {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "a Windows wchar_t holds one UTF-16 unit");

// UTF-8 to a wide string; each byte of a malformed sequence becomes U+FFFD.
inline std::wstring Wide(std::string_view utf8) {
  const std::u16string utf16 = Utf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

// A wide string to UTF-8; a lone surrogate becomes U+FFFD.
inline std::string Narrow(std::wstring_view wide) { return Utf8(std::u16string(wide.begin(), wide.end())); }

}  // namespace pf::host
