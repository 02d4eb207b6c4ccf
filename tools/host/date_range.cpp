/*
 * Parses FROM..TO ranges into two integers packed as year*10000+month*100+day and tests a moment's
 * date against them. Packing keeps calendar order under plain integer comparison, so InRange needs
 * only two comparisons in the calendar the range was parsed for.
 */
#include "date_range.h"

#include <vector>

#include "calendar/gregorian.h"
#include "calendar/solar_hijri.h"
#include "text.h"

namespace pf::host {

namespace {

int32_t DaysIn(bool gregorian, int32_t year, int32_t month) {
  return gregorian ? GregorianDaysInMonth(year, month) : SolarHijriDaysInMonth(year, month);
}

// One end: "1403", "1403/01" or "1403/01/31" (or with - between the numbers); `last` asks for its
// last day, else its first.
bool ParseEnd(std::string_view text, bool gregorian, bool last, int64_t* out, std::string* error) {
  const std::vector<std::string> parts = Split(AsciiDigits(text), "/-");
  int32_t n[3] = {0, 0, 0};
  bool ok = !parts.empty() && parts.size() <= 3;
  for (size_t i = 0; ok && i < parts.size(); ++i) ok = ParseInt(parts[i], &n[i]);
  if (ok && parts.size() >= 2) ok = n[1] >= 1 && n[1] <= 12;
  // The day is checked against the real length of that month in the chosen calendar.
  if (ok && parts.size() == 3) ok = n[2] >= 1 && n[2] <= DaysIn(gregorian, n[0], n[1]);
  if (!ok || n[0] < 1 || n[0] > 9999) {
    *error = "not a " + std::string(gregorian ? "Gregorian" : "Solar Hijri") + " date: '" + std::string(text) +
             "' (YYYY, YYYY/MM or YYYY/MM/DD)";
    return false;
  }
  // A missing part takes the first or last value of its span. As an end, "1403" becomes month 12
  // and that month's last day; as a start, it becomes 1/1.
  const int32_t month = parts.size() >= 2 ? n[1] : (last ? 12 : 1);
  const int32_t day = parts.size() == 3 ? n[2] : (last ? DaysIn(gregorian, n[0], month) : 1);
  *out = int64_t{n[0]} * 10000 + month * 100 + day;
  return true;
}

}  // namespace

bool ParseDateRange(std::string_view text, bool gregorian, DateRange* out, std::string* error) {
  const size_t dots = text.find("..");
  const std::string_view from = text.substr(0, dots);
  // Without "..", the same text is both ends, so one year covers its first through last day.
  const std::string_view to = dots == std::string_view::npos ? text : text.substr(dots + 2);
  DateRange range;
  range.gregorian = gregorian;
  if (!ParseEnd(from, gregorian, false, &range.first, error) || !ParseEnd(to, gregorian, true, &range.last, error))
    return false;
  if (range.first > range.last) {
    *error = "the range " + std::string(text) + " starts after it ends";
    return false;
  }
  *out = range;
  return true;
}

// The moment's date is packed like the range ends, from its Gregorian or Solar Hijri fields as the
// range asks.
bool InRange(const DateRange& range, const Moment& moment) {
  const int64_t date = range.gregorian
                           ? moment.gregorian.year * 10000 + moment.gregorian.month * 100 + moment.gregorian.day
                           : int64_t{moment.year} * 10000 + moment.month * 100 + moment.day;
  return date >= range.first && date <= range.last;
}

}  // namespace pf::host
