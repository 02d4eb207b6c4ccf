// The date ranges of `find`: FROM..TO, each a year, a year and month or a whole date, in the Solar
// Hijri calendar (or the Gregorian one), a year or a month standing for the whole of it; a single
// date without ".." stands for itself whole (1403 is the whole of that year).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "moment.h"

namespace pf::host {

struct DateRange {
  bool gregorian = false;
  int64_t first = 0;  // year * 10000 + month * 100 + day, both ends inside the range
  int64_t last = 0;
};

// False with a message for a malformed end, a date that does not exist, or a start after the end.
bool ParseDateRange(std::string_view text, bool gregorian, DateRange* out, std::string* error);

// Whether the moment's date (in the range's calendar) lies in the range.
bool InRange(const DateRange& range, const Moment& moment);

}  // namespace pf::host
