// The desktop library's export of the month names by style: the row names the month of a date in
// Iran's way; an extension that shows the months in Afghanistan's way asks here for the twelve
// names once and writes each row's month number with them.
#include <cstring>

#include "calendar/persian_names.h"
#include "desktop/utf8_path.h"
#include "persianfields_desktop.h"

extern "C" {

PF_DESKTOP_EXPORT int32_t PfDesktopMonthName(int32_t month, int32_t style, char* name, uint64_t name_bytes) {
  if (name == nullptr || month < 1 || month > 12) return PfDesktopBadArgument;
  if (style != PfDesktopIranianMonths && style != PfDesktopDariMonths) return PfDesktopBadArgument;
  char encoded[PF_DESKTOP_NAME_BYTES];  // the longest name takes 17 bytes with its terminator
  pf::desktop::EncodeName(pf::PersianMonthNameOf(month, static_cast<pf::MonthNameStyle>(style)), encoded,
                          sizeof encoded);
  const size_t bytes = std::strlen(encoded) + 1;
  if (name_bytes < bytes) return PfDesktopBadArgument;
  std::memcpy(name, encoded, bytes);
  return PfDesktopDone;
}

}  // extern "C"
