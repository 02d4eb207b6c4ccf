// Clock and local time on Windows: the system's own conversions, which shift by the current
// offset from UTC in both directions, whatever the stamp's date (the convention of the system's
// own file lists, which this library's columns stand beside).
#include "calendar/file_time.h"
#include "platform/platform.h"
#include "platform/win32/windows_support.h"

namespace pf::platform {

bool StampToLocalTime(FileStamp utc, SYSTEMTIME* local) {
  const FILETIME ft = win32::ToFiletime(utc);
  FILETIME local_ft;
  ::SYSTEMTIME st;
  if (!FileTimeToLocalFileTime(&ft, &local_ft) || !FileTimeToSystemTime(&local_ft, &st)) return false;
  local->wYear = st.wYear;
  local->wMonth = st.wMonth;
  local->wDayOfWeek = st.wDayOfWeek;
  local->wDay = st.wDay;
  local->wHour = st.wHour;
  local->wMinute = st.wMinute;
  local->wSecond = st.wSecond;
  local->wMilliseconds = st.wMilliseconds;
  return true;
}

// The current offset needs no stamp to choose by: every local time names one instant.
bool LocalTimeToStamp(const SYSTEMTIME& local, FileStamp /*near*/, FileStamp* utc) {
  ::SYSTEMTIME st;
  st.wYear = local.wYear;
  st.wMonth = local.wMonth;
  st.wDayOfWeek = local.wDayOfWeek;
  st.wDay = local.wDay;
  st.wHour = local.wHour;
  st.wMinute = local.wMinute;
  st.wSecond = local.wSecond;
  st.wMilliseconds = local.wMilliseconds;
  FILETIME local_ft;
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &local_ft) || !LocalFileTimeToFileTime(&local_ft, &ft)) return false;
  *utc = win32::ToStamp(ft);
  return true;
}

int64_t CurrentTimeSeconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<int64_t>(win32::ToStamp(now).ticks / static_cast<uint64_t>(kTicksPerSecond)) - kUnixEpochSeconds;
}

uint32_t TickCount() { return GetTickCount(); }

}  // namespace pf::platform
