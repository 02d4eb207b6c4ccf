/*
 * Builds Moment records from a UTC stamp or from a Solar Hijri date and time, and writes them as
 * text. Both routes end in MomentOfCivil, which takes a Gregorian date and a second of the day. It
 * fills the Solar Hijri date, the clock fields and the weekday beside the Gregorian date.
 */
#include "moment.h"

#include "calendar/solar_hijri.h"
#include "stamp_columns.h"
#include "text.h"

namespace pf::host {

namespace {

Moment MomentOfCivil(const GregorianDate& date, int64_t second_of_day) {
  Moment moment;
  moment.gregorian = date;
  // Only year, month and day of the record are set; its other fields stay zero.
  SYSTEMTIME record{};
  record.wYear = static_cast<uint16_t>(date.year);
  record.wMonth = static_cast<uint16_t>(date.month);
  record.wDay = static_cast<uint16_t>(date.day);
  const SolarHijriDate solar = GregorianToSolarHijri(record);
  moment.year = solar.year;
  moment.month = solar.month;
  moment.day = solar.day;
  // 37205 seconds gives 10:20:05.
  moment.hour = static_cast<int32_t>(second_of_day / 3600);
  moment.minute = static_cast<int32_t>(second_of_day / 60 % 60);
  moment.second = static_cast<int32_t>(second_of_day % 60);
  moment.weekday = WeekdayOfCivilDays(DaysFromCivil(date.year, date.month, date.day));
  return moment;
}

}  // namespace

Moment MomentOfStamp(int64_t utc, int32_t offset) {
  const int64_t local = utc + offset;
  // Whole days and the second of the day, floored: a stamp before 1970 is negative.
  const int64_t days = local >= 0 ? local / 86'400 : -((-local + 86'399) / 86'400);
  Moment moment = MomentOfCivil(CivilFromDays(days), local - days * 86'400);
  moment.has_offset = true;
  moment.offset = offset;
  return moment;
}

bool MomentOfSolarHijri(const DateValue& date, const TimeValue& time, Moment* out) {
  const std::optional<GregorianDate> gregorian = SolarHijriToGregorian(date.year, date.month, date.day);
  if (!gregorian || time.hour > 23 || time.minute > 59 || time.second > 59) return false;
  *out = MomentOfCivil(*gregorian, time.hour * 3600 + time.minute * 60 + time.second);
  return true;
}

bool ParseOffset(const std::string& text, int32_t* seconds) {
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return false;
  int32_t hours = 0, minutes = 0;
  if (!ParseInt(text.substr(1, 2), &hours) || !ParseInt(text.substr(4, 2), &minutes) || hours > 23 || minutes > 59)
    return false;
  *seconds = (text[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  return true;
}

int32_t SolarHijriDayOfYear(int32_t month, int32_t day) {
  // The formula gives months 1 to 6 31 days and later months 30: month 8, day 1 gives 186 + 30 + 1
  // = 217.
  return (month <= 7 ? (month - 1) * 31 : 186 + (month - 7) * 30) + day;
}

std::string MomentIso(const Moment& moment) {
  std::string text = Format("%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(moment.gregorian.year),
                            moment.gregorian.month, moment.gregorian.day, moment.hour, moment.minute, moment.second);
  // Without an offset the text is plain local time.
  return moment.has_offset ? text + OffsetText(moment.offset) : text;
}

}  // namespace pf::host
