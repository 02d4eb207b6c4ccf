/*
 * Converts and measures the host's text, mostly by working on UTF-8 bytes directly rather than
 * decoding it. DisplayWidth decodes through Utf16, and Printable steps through characters with
 * Utf8SequenceLength. Each function takes a string_view and returns a new string or a count,
 * keeping no state between calls. Format is the printf of the others.
 */
#include "text.h"

#include <cstdarg>
#include <cstdio>

#include "bytes/utf8.h"
#include "calendar/persian_names.h"
#include "utf.h"

namespace pf::host {

// Counts UTF-16 units, so a character outside the BMP counts once and each malformed byte (U+FFFD
// after Utf16) counts one. Any other character, wide scripts included, is one cell: "a" followed
// by U+0301 is three bytes and width 1.
size_t DisplayWidth(std::string_view utf8) {
  size_t width = 0;
  const std::u16string text = Utf16(utf8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // second half of a pair, counted with the first
    const bool zero = (c >= 0x0300 && c <= 0x036F) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
                      (c >= 0x06D6 && c <= 0x06ED) || (c >= 0x200B && c <= 0x200F) ||
                      (c >= 0xFE00 && c <= 0xFE0F);
    if (!zero) ++width;
  }
  return width;
}

// Each malformed byte is escaped on its own and the scan goes on at the next byte, so "a\xFFb"
// becomes a, \xFF, b and any valid sequence after a bad byte is kept.
std::string Printable(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    const size_t length = Utf8SequenceLength(bytes);
    if (length == 0) {
      out += Format("\\x%02X", unsigned{static_cast<unsigned char>(bytes[0])});
      bytes.remove_prefix(1);
    } else {
      out += bytes.substr(0, length);
      bytes.remove_prefix(length);
    }
  }
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A lead byte at the end sees next 0 and is copied as it is. The digits "۱۴۰۳" (DB B1 DB B4 DB B0
// DB B3) give "1403".
std::string AsciiDigits(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    // U+06F0..U+06F9 are DB B0..DB B9 in UTF-8, U+0660..U+0669 are D9 A0..D9 A9.
    if (lead == 0xDB && next >= 0xB0 && next <= 0xB9) {
      out += static_cast<char>('0' + (next - 0xB0));
      ++i;
    } else if (lead == 0xD9 && next >= 0xA0 && next <= 0xA9) {
      out += static_cast<char>('0' + (next - 0xA0));
      ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

std::string PersianDigits(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    // Two bytes, DB then B0 + digit: '7' becomes DB B7.
    if (c >= '0' && c <= '9') out += {'\xDB', static_cast<char>(0xB0 + (c - '0'))};  // U+06F0 + digit
    else out += c;
  }
  return out;
}

std::string AsTyped(std::string_view utf8) {
  // The joints of the calendar's two spellings of the names (calendar/persian_names.h), encoded.
  char mark_bytes[4], non_joiner_bytes[4];
  // Both joints are encoded on each call; a view's length is what EncodeUtf8 returned.
  const std::string_view mark(mark_bytes, bytes::EncodeUtf8(PersianWordJoint(NameSpelling::kInterface), mark_bytes));
  const std::string_view non_joiner(non_joiner_bytes,
                                    bytes::EncodeUtf8(PersianWordJoint(NameSpelling::kText), non_joiner_bytes));
  // A letter of the Arabic block, U+0600..U+06FF, is two bytes of UTF-8 led by D8..DB.
  const auto arabic_lead = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xD8 && b <= 0xDB;
  };
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    // The joint is replaced only when the byte two back is an Arabic-block lead (a two-byte letter
    // ends right before it). A lead must also follow the joint, with its second byte present
    // (index i + mark.size() + 1 in range). A joint at either end of the text, or next to a Latin
    // letter, is kept as it is.
    if (utf8.substr(i, mark.size()) == mark && i >= 2 && arabic_lead(utf8[i - 2]) &&
        i + mark.size() + 1 < utf8.size() && arabic_lead(utf8[i + mark.size()])) {
      out += non_joiner;
      i += mark.size();
    } else {
      out += utf8[i++];
    }
  }
  return out;
}

bool ParseInt(std::string_view text, int32_t* out) {
  // Nine digits at most keep the value at or under 999999999, inside int32_t. A sign, space or
  // empty text is rejected, and leading zeros are accepted ("007" gives 7). *out is written only
  // on success.
  if (text.empty() || text.size() > 9) return false;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *out = value;
  return true;
}

std::vector<std::string> Split(std::string_view text, std::string_view separators) {
  // Starts with one empty part, so "" gives {""}. Each separator opens a new part: "1403//01"
  // split at "/" gives {"1403", "", "01"}, and a trailing separator gives an empty last part.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (separators.find(c) != std::string_view::npos) parts.emplace_back();
    else parts.back().push_back(c);
  }
  return parts;
}

std::string Format(const char* pattern, ...) {
  char buffer[256];
  va_list args;
  va_start(args, pattern);
  // vsnprintf writes at most 255 bytes and a terminator, cutting longer output.
  std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

}  // namespace pf::host
