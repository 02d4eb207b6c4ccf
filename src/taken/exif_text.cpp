/*
 * Parses the two EXIF texts by fixed positions. Separators are checked first, digit runs are read
 * with Digits, and ranges are checked after, with the month's length from GregorianDaysInMonth.
 */
#include "taken/exif_text.h"

#include <cstring>

#include "calendar/gregorian.h"

namespace pf::taken {

namespace {

constexpr int32_t kMaxOffsetMinutes = 14 * 60;  // the zones of the world lie within -12:00 and +14:00

// The decimal number of text[at, at + digits), or -1 when one of them is not a digit.
int32_t Digits(std::string_view text, size_t at, size_t digits) {
  // Callers check the text's length first, so at + digits stays inside; any non-digit gives -1,
  // e.g. "0a".
  int32_t value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string_view TextUpToNul(const char* bytes, size_t size) {
  // E.g. 7 bytes "2020", NUL, "xx" give "2020"; with no NUL all `size` bytes are kept.
  const void* nul = std::memchr(bytes, 0, size);
  return std::string_view(bytes, nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : size);
}

std::optional<DateTaken> ParseExifDateTime(std::string_view text) {
  // 0123456789012345678
  // YYYY:MM:DD HH:MM:SS
  if (text.size() != 19 || text[4] != ':' || text[7] != ':' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  // A blank date gives -1 digits and the all-zero date a year of 0; both fail the year check
  // below.
  const int32_t year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const int32_t hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  // The day bound follows the month, so 2023:02:29 is refused and 2024:02:29 kept.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > GregorianDaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  return DateTaken{.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second,
                   .has_offset = false, .offset_minutes = 0};
}

std::optional<int32_t> ParseExifOffset(std::string_view text) {
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return std::nullopt;
  const int32_t hours = Digits(text, 1, 2), minutes = Digits(text, 4, 2);
  if (hours < 0 || minutes < 0 || minutes > 59) return std::nullopt;
  const int32_t total = hours * 60 + minutes;
  // E.g. "+05:30" gives 330 and "-14:00" gives -840; "+14:01" exceeds the bound and is refused.
  if (total > kMaxOffsetMinutes) return std::nullopt;
  return text[0] == '-' ? -total : total;
}

}  // namespace pf::taken
