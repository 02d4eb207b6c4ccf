// The host's conversions, built on the library's one codec (bytes/utf8.h); here only what a
// std::string adds: growing output, and U+FFFD for what does not decode.
#include "utf.h"

#include "bytes/utf8.h"

namespace pf::host {

namespace {

void AppendUtf8(char32_t cp, std::string* out) {
  char bytes[4];
  out->append(bytes, bytes::EncodeUtf8(cp, bytes));
}

void AppendUtf16(char32_t cp, std::u16string* out) {
  char16_t units[2];
  out->append(units, bytes::EncodeUtf16(cp, units));
}

}  // namespace

size_t Utf8SequenceLength(std::string_view text) {
  char32_t cp;
  return bytes::DecodeUtf8(text.data(), text.size(), &cp);
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = Utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::u16string Utf16(std::string_view utf8) {
  std::u16string out;
  while (!utf8.empty()) {
    char32_t cp = bytes::kReplacement;
    const size_t length = bytes::DecodeUtf8(utf8.data(), utf8.size(), &cp);
    utf8.remove_prefix(length == 0 ? 1 : length);  // each byte of a malformed sequence on its own
    AppendUtf16(cp, &out);
  }
  return out;
}

std::string Utf8(std::u16string_view utf16) {
  std::string out;
  while (!utf16.empty()) {
    char32_t cp;
    utf16.remove_prefix(bytes::DecodeUtf16(utf16.data(), utf16.size(), &cp));
    AppendUtf8(bytes::IsSurrogate(cp) ? bytes::kReplacement : cp, &out);
  }
  return out;
}

std::u16string NameUtf16(std::string_view name) {
  std::u16string out(name.size() + 1, u'\0');  // no more units than bytes
  size_t units = 0;
  bytes::NameToUtf16(name.data(), name.size(), out.data(), out.size(), &units);
  out.resize(units);
  return out;
}

}  // namespace pf::host
