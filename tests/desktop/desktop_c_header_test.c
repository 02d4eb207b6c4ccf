/* The desktop library's header is plain C: an extension written in C includes it, lays out the
 * records as the library does and gets the codes for bad input. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "persianfields_desktop.h"

int main(void) {
  PfDesktopRow row;
  PfDesktopTaken taken;
  char name[PF_DESKTOP_NAME_BYTES];
  /* The offsets an FFI (ctypes, say) declares by hand. */
  if (offsetof(PfDesktopRow, last_write) != 8 || offsetof(PfDesktopRow, creation) != 24 ||
      offsetof(PfDesktopRow, last_access) != 40 || offsetof(PfDesktopRow, twin) != 56 ||
      offsetof(PfDesktopRow, month_name) != 64 || offsetof(PfDesktopRow, weekday_name) != 112)
    return 1;
  if (offsetof(PfDesktopTaken, year) != 8 || offsetof(PfDesktopTaken, has_offset) != 20 ||
      offsetof(PfDesktopTaken, offset_minutes) != 24)
    return 1;
  if (offsetof(PfDesktopLater, ticket) != 8 || offsetof(PfDesktopLater, taken_result) != 20 ||
      offsetof(PfDesktopLater, twin) != 24 || offsetof(PfDesktopLater, taken) != 32)
    return 1;
  memset(&row, 0, sizeof row);
  row.size = sizeof row;
  taken.size = sizeof taken;
  if (PfDesktopReadRow(NULL, 4, &row) != PfDesktopBadArgument) return 1;
  if (PfDesktopReadRow("/a\0b", 4, &row) != PfDesktopBadPath) return 1;
  if (PfDesktopReadTaken("/", 1, NULL) != PfDesktopBadArgument) return 1;
  if (PfDesktopReadRow("/", 1, &row) != PfDesktopDone || row.filled != sizeof row) return 1;
  /* Hamal, the first Dari month, in UTF-8. */
  if (PfDesktopMonthName(1, PfDesktopDariMonths, name, sizeof name) != PfDesktopDone ||
      strcmp(name, "\xD8\xAD\xD9\x85\xD9\x84") != 0)
    return 1;
  puts("the desktop header compiles as C");
  return 0;
}
