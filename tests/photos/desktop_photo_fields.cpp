// The desktop library's answers for the photo plug-in's fields 0 to 6, one TSV row per file as
// `pfhost show --tsv` prints them: the file as given, then taken, takendate, takentime, takenyear,
// takenmonth, takenweekday, takenoffset, "n/a" where there is none, texts as they are
// (`--raw-text`). The names are the plug-in library's (the calendar's): the month's of the
// desktop's month, the weekday's of the Gregorian date the desktop's Solar Hijri date converts
// back to.
//
//   desktop_photo_fields FILE...
#include <cstdio>
#include <cstring>
#include <string>

#include "calendar/gregorian.h"
#include "calendar/persian_names.h"
#include "calendar/solar_hijri.h"
#include "persianfields_desktop.h"
#include "test_support.h"

int main(int argc, char** argv) {
  std::printf("file\ttaken\ttakendate\ttakentime\ttakenyear\ttakenmonth\ttakenweekday\ttakenoffset\n");
  for (int i = 1; i < argc; ++i) {
    PfDesktopTaken t{};
    t.size = sizeof t;
    if (PfDesktopReadTaken(argv[i], std::strlen(argv[i]), &t) != PfDesktopDone) {
      std::printf("%s\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\tn/a\n", argv[i]);
      continue;
    }
    const auto gregorian = pf::SolarHijriToGregorian(t.year, t.month, t.day);
    if (!gregorian) return 2;
    const int64_t days = pf::DaysFromCivil(gregorian->year, gregorian->month, gregorian->day);
    const int32_t weekday = static_cast<int32_t>(((days % 7) + 11) % 7);  // 1970-01-01: Thursday
    char date[32], time[32], offset[32] = "n/a";
    std::snprintf(date, sizeof date, "%04u/%02u/%02u", t.year, t.month, t.day);
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", t.hour, t.minute, t.second);
    if (t.has_offset) {
      const int32_t magnitude = t.offset_minutes < 0 ? -t.offset_minutes : t.offset_minutes;
      std::snprintf(offset, sizeof offset, "%c%02d:%02d", t.offset_minutes < 0 ? '-' : '+', magnitude / 60,
                    magnitude % 60);
    }
    std::printf("%s\t%s %s\t%s\t%s\t%u\t%s\t%s\t%s\n", argv[i], date, time, date, time, t.year,
                pf::test::U8(pf::PersianMonthNameOf(t.month)).c_str(),
                pf::test::U8(pf::PersianWeekdayNameOf(weekday)).c_str(), offset);
  }
  return 0;
}
