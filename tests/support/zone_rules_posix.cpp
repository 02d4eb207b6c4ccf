// The Linux library's rule for local time, as the edit tests expect it: the zone's rules in force
// on the date, from localtime_r alone (the library's conversions are under test; the C library's
// zone rules are what every Linux program shows).
#include <time.h>

#include "edit_support.h"

namespace pf::test {

namespace {
int64_t OffsetAtInstant(int64_t utc_seconds) {
  const time_t at = static_cast<time_t>(utc_seconds);
  struct tm local;
  return localtime_r(&at, &local) != nullptr ? local.tm_gmtoff : 0;
}
}  // namespace

int64_t LibraryOffsetAt(int64_t local_seconds, int64_t /*present_offset*/) {
  tzset();
  bool found = false;
  int64_t earliest = 0, offset_of_earliest = 0;
  for (const int64_t probe : {local_seconds - 86'400, local_seconds, local_seconds + 86'400}) {
    const int64_t offset = OffsetAtInstant(probe);
    const int64_t instant = local_seconds - offset;
    if (OffsetAtInstant(instant) != offset || (found && instant >= earliest)) continue;
    found = true;
    earliest = instant;
    offset_of_earliest = offset;
  }
  return found ? offset_of_earliest : OffsetAtInstant(local_seconds - 86'400);
}

}  // namespace pf::test
