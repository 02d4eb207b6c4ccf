// The two EXIF texts the reader takes: the date and time "YYYY:MM:DD HH:MM:SS" of DateTimeOriginal
// and the offset "+HH:MM" / "-HH:MM" of OffsetTimeOriginal, checked as date_taken.h says. A text is
// the tag's bytes up to its first NUL (or all of them when there is none); anything but exactly
// the 19 or 6 characters of the form is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "taken/taken_record.h"

namespace pf::taken {

// The date and time of a DateTimeOriginal text, has_offset false; nullopt when the text is not a
// valid date of the form, the blank and the all-zero date included.
std::optional<DateTaken> ParseExifDateTime(std::string_view text);

// The minutes east of UTC of an OffsetTimeOriginal text; nullopt when it is not of the form or
// lies beyond 14:00 either way.
std::optional<int32_t> ParseExifOffset(std::string_view text);

// The text of a tag's bytes: up to the first NUL.
std::string_view TextUpToNul(const char* bytes, size_t size);

}  // namespace pf::taken
