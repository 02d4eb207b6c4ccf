/*
 * Splits a date format string into pieces, each either literal text or one token character, and
 * renders those pieces for a Moment. ParseDateFormat builds the pieces. RenderDateFormat walks
 * them in order, zero-padding numbers and turning them into Persian digits when asked, and
 * inserting month and weekday names from the calendar tables. HasDateToken scans the same pieces
 * for a date token.
 */
#include "date_format.h"

#include "calendar/persian_names.h"
#include "text.h"
#include "utf.h"

namespace pf::host {

namespace {

// Every character that may follow a %; an escaped % never becomes a token piece.
constexpr std::string_view kTokens = "YmdjHMSBA%";
// The tokens that name part of the date rather than the time of day.
constexpr std::string_view kDateTokens = "YmdjB";

}  // namespace

bool DateFormat::HasDateToken() const {
  for (const Piece& piece : pieces)
    if (piece.token != 0 && kDateTokens.find(piece.token) != std::string_view::npos) return true;
  return false;
}

bool ParseDateFormat(std::string_view text, DateFormat* out, std::string* error) {
  DateFormat format;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      // Consecutive literal characters collect in one piece, and a new piece starts only after a
      // token piece. For "%Y/%m" the slash opens a literal piece after the Y piece.
      if (format.pieces.empty() || format.pieces.back().token != 0) format.pieces.push_back({});
      format.pieces.back().literal += text[i];
      continue;
    }
    if (i + 1 == text.size()) {
      *error = "a lone % at the end of '" + std::string(text) + "' (write %% for a percent sign)";
      return false;
    }
    const char token = text[++i];
    if (kTokens.find(token) == std::string_view::npos) {
      *error = "unknown token %" + std::string(1, token) + " in '" + std::string(text) +
               "' (known: %Y %m %d %j %H %M %S %B %A %%)";
      return false;
    }
    // %% joins the running literal text, so rendering needs no case for it.
    if (token == '%') {
      if (format.pieces.empty() || format.pieces.back().token != 0) format.pieces.push_back({});
      format.pieces.back().literal += '%';
    } else {
      format.pieces.push_back({token, {}});
    }
  }
  *out = std::move(format);
  return true;
}

bool MonthNameText(int32_t month, MonthNames names, std::string* out) {
  const MonthNameStyle style = names == MonthNames::kDari ? MonthNameStyle::kDari : MonthNameStyle::kIranian;
  *out = Utf8(std::u16string_view(PersianMonthNameOf(month, style)));
  return true;
}

std::string RenderDateFormat(const DateFormat& format, const Moment& moment, Digits digits, MonthNames names) {
  std::string out;
  const auto number = [&](int64_t value, int width) {
    // Pads with zeros to at least `width` and never cuts a wider value: month 3 at width 2 gives
    // "03", and year 12345 at width 4 prints all five digits.
    const std::string text = Format("%0*lld", width, static_cast<long long>(value));
    out += digits == Digits::kPersian ? PersianDigits(text) : text;
  };
  for (const DateFormat::Piece& piece : format.pieces) {
    switch (piece.token) {
      case 0: out += piece.literal; break;
      case 'Y': number(moment.year, 4); break;
      case 'm': number(moment.month, 2); break;
      case 'd': number(moment.day, 2); break;
      // Month 2, day 5 gives 31 + 5 = 36, printed "036".
      case 'j': number(SolarHijriDayOfYear(moment.month, moment.day), 3); break;
      case 'H': number(moment.hour, 2); break;
      case 'M': number(moment.minute, 2); break;
      case 'S': number(moment.second, 2); break;
      case 'B': {
        std::string name;
        if (!MonthNameText(moment.month, names, &name)) MonthNameText(moment.month, MonthNames::kIranian, &name);
        out += name;
        break;
      }
      case 'A': out += AsTyped(Utf8(std::u16string_view(PersianWeekdayNameOf(moment.weekday)))); break;
      default: break;
    }
  }
  return out;
}

bool ParseDigits(std::string_view word, Digits* out) {
  if (word == "latin") *out = Digits::kLatin;
  else if (word == "persian") *out = Digits::kPersian;
  else return false;
  return true;
}

bool ParseMonthNames(std::string_view word, MonthNames* out) {
  if (word == "iranian") *out = MonthNames::kIranian;
  else if (word == "dari") *out = MonthNames::kDari;
  else return false;
  return true;
}

}  // namespace pf::host
