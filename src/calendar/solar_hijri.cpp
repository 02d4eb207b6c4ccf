#include "calendar/solar_hijri.h"

#include <limits>

#include "calendar/gregorian.h"

namespace pf {

namespace {

// Gregorian 1600-03-20, Solar Hijri 979-01-01, as days from 1970-01-01.
constexpr int64_t kSolarHijriEpochDays = DaysFromCivil(1600, 3, 20);
static_assert(kSolarHijriEpochDays == -135061);

// Days from 1 Farvardin to the first of `month` (1..12): six months of 31 days, then 30-day ones.
constexpr int64_t DaysBeforeSolarHijriMonth(int32_t month) {
  return month <= 7 ? 31 * (month - 1) : 186 + 30 * (month - 7);
}
static_assert(DaysBeforeSolarHijriMonth(1) == 0 && DaysBeforeSolarHijriMonth(7) == 186 &&
              DaysBeforeSolarHijriMonth(12) == 336);

}  // namespace

std::optional<GregorianDate> SolarHijriToGregorian(int32_t year, int32_t month, int32_t day) {
  if (year < kSolarHijriEpochYear || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > SolarHijriDaysInMonth(year, month)) return std::nullopt;

  // Days from the epoch to 1 Farvardin of `year`: the whole cycles, the whole blocks of the cycle
  // (its 33rd year stands alone after eight blocks), and the years before it in its block, the
  // first of which has 366 days.
  const int64_t years = int64_t{year} - kSolarHijriEpochYear;  // [0, 2^31)
  const int64_t place = years % 33;                            // [0, 32]
  const int64_t year_of_block = place % 4;                     // [0, 3]
  int64_t days = years / 33 * kDaysPerSolarHijriCycle + place / 4 * kDaysPerSolarHijriBlock;
  if (year_of_block > 0) days += 366 + 365 * (year_of_block - 1);
  days += DaysBeforeSolarHijriMonth(month) + (day - 1);

  const GregorianDate date = CivilFromDays(kSolarHijriEpochDays + days);
  if (date.year > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return date;
}

}  // namespace pf
