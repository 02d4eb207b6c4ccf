// UTF-8 and UTF-16, the two encodings a host meets: its command line, folder listings and output
// are UTF-8 (on Linux, bytes that are mostly UTF-8), the plug-in's paths and wide values UTF-16.
// Shared by the console host and the tests; the codec beneath is the library's (bytes/utf8.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pf::host {

// The length (1 to 4) of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is
// malformed: a stray or missing continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF. `text` is not empty.
size_t Utf8SequenceLength(std::string_view text);

// True when all of `text` is well-formed UTF-8, so that Utf16 gives it back character for
// character.
bool IsUtf8(std::string_view text);

// UTF-8 to UTF-16; each byte of a malformed sequence becomes U+FFFD.
std::u16string Utf16(std::string_view utf8);

// UTF-16 to UTF-8, every unit of `utf16` (a zero too); a lone surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view utf16);

// The bytes of a Linux name or path as the plug-in takes them: its UTF-8 decoded, and each byte
// that is not part of well-formed UTF-8 as the lone surrogate U+DC00 + byte (bytes/utf8.h), so
// that the plug-in gives the system the very bytes back.
std::u16string NameUtf16(std::string_view name);

}  // namespace pf::host
