// UTF-8 and UTF-16, the two encodings a host meets: its command line, folder listings and output
// are UTF-8, the plug-in's paths and wide values UTF-16. Shared by the console host and the tests.
#pragma once

#include <string>
#include <string_view>

namespace pf::host {

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf16(std::string_view utf8);

// UTF-16 to UTF-8, every unit of `utf16` (a zero too); a lone surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view utf16);

}  // namespace pf::host
