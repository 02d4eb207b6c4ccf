// Format strings in the shape of date's, in the Solar Hijri calendar: `show --format` and the
// templates of `organize`. Tokens:
//   %Y year (1403)   %m month (01..12)   %d day (01..31)   %j day of the year (001..366)
//   %H hour (00..23)   %M minute   %S second   %B month name   %A weekday name   %% a percent sign
// Every other character stands for itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "moment.h"

namespace pf::host {

// clang-format off
enum class Digits { kLatin, kPersian };
enum class MonthNames { kIranian, kDari };
// clang-format on

struct DateFormat {
  struct Piece {
    char token = 0;       // 'Y', 'm', ... or 0 for literal text
    std::string literal;  // when token is 0
  };
  std::vector<Piece> pieces;
  // Whether a token of the date (%Y %m %d %j %B) stands in it: what a template must have.
  bool HasDateToken() const;
};

// Reads `text`; false with a message in `error` for a token it does not know or a lone % at the end.
bool ParseDateFormat(std::string_view text, DateFormat* out, std::string* error);

// The text of the moment: the numbers in `digits`, the month names of `names`, the weekday names
// as Persian is typed (the zero-width non-joiner in "se-shanbe").
std::string RenderDateFormat(const DateFormat& format, const Moment& moment, Digits digits, MonthNames names);

// The month name of Solar Hijri month 1..12, UTF-8: the Iranian names, or the Dari names used in
// Afghanistan, as the calendar room holds them. Always true: every style has its twelve names.
bool MonthNameText(int32_t month, MonthNames names, std::string* out);

// Reads --digits and --month-names values; false for another word.
bool ParseDigits(std::string_view word, Digits* out);
bool ParseMonthNames(std::string_view word, MonthNames* out);

}  // namespace pf::host
