/*
 * Helpers for the stamp-edit tests. ZoneOffsetSeconds matches TZ against a fixed two-entry table.
 * LocalTicks turns a local calendar time into UTC ticks by reading it as UTC and taking off the
 * offset LibraryOffsetAt gives. DescribeTicks prints ticks as calendar text, and Snapshot records
 * a file's stamps before its bytes.
 */
#include "edit_support.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calendar/file_time.h"
#include "calendar/gregorian.h"

namespace pf::test {

namespace {

struct KnownZone {
  const char* name;
  int64_t offset_seconds;
};
const KnownZone kKnownZones[] = {
    {"UTC", 0},
    {"Asia/Tehran", 3 * 3600 + 30 * 60},  // +03:30 since 2023, no daylight saving
};

}  // namespace

bool ZoneOffsetSeconds(int64_t* offset) {
  const char* tz = std::getenv("TZ");
  if (tz == nullptr) return false;
  for (const KnownZone& zone : kKnownZones) {
    if (std::strcmp(tz, zone.name) == 0) {
      *offset = zone.offset_seconds;
      return true;
    }
  }
  return false;
}

uint64_t LocalTicks(int64_t offset_seconds, int year, int month, int day, int hour, int minute,
                    int second, int ms) {
  const uint64_t as_if_utc = UtcTicks(year, month, day, hour, minute, second, ms);
  const int64_t local_seconds = static_cast<int64_t>(as_if_utc) / kTicksPerSecond - kUnixEpochSeconds;
  // E.g. with Tehran's 12600 seconds, 12:00 local becomes 08:30 UTC; local_seconds is passed only
  // so that LibraryOffsetAt can choose the offset.
  return as_if_utc - static_cast<uint64_t>(LibraryOffsetAt(local_seconds, offset_seconds) * kTicksPerSecond);
}

std::string DescribeTicks(uint64_t ticks) {
  const int64_t t = static_cast<int64_t>(ticks);
  const GregorianDate date = CivilFromDays(t / kTicksPerDay - kDaysFrom1601To1970);
  int64_t rest = t % kTicksPerDay;
  char text[80];
  // At 10,000,000 ticks a second, an hour is 36,000,000,000 ticks, a minute 600,000,000 and a
  // millisecond 10,000; the last field is the ticks below a millisecond.
  std::snprintf(text, sizeof text, "%04" PRId64 "-%02d-%02d %02d:%02d:%02d.%03d +%d ticks UTC",
                date.year, date.month, date.day, static_cast<int>(rest / 36'000'000'000LL),
                static_cast<int>(rest / 600'000'000 % 60), static_cast<int>(rest / 10'000'000 % 60),
                static_cast<int>(rest / 10'000 % 1000), static_cast<int>(rest % 10'000));
  return text;
}

FileState Snapshot(const std::string& path) {
  FileState state;
  // A file whose stamps cannot be read is snapshotted with value-initialized stamps.
  if (!GetStamps(path, &state.stamps)) state.stamps = Stamps{};
  state.bytes = ReadFile(path);
  return state;
}

bool CreationStampSettable() { return IsWindows() && !UnderWine(); }

}  // namespace pf::test
