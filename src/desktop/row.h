// The two answers of the desktop library, over UTF-16 paths: a row's columns and the date taken.
#pragma once

#include <cstddef>

#include "persianfields_desktop.h"

namespace pf::desktop {

// Fills every member of `row` but `size` and `filled` for the entry at `path` (`length` units),
// from one lookup. With `at_once`, nothing but that lookup: the twin is -1 or
// PF_DESKTOP_TWIN_LATER by the name alone. False when nothing is found there.
bool ReadRowOf(const char16_t* path, size_t length, bool at_once, PfDesktopRow* row);
// The same with `at_once`, for a path given as the file manager's bytes (`bytes` of them): they go
// to the system's lookup as they are, so the row converts no path. False also for a path the
// system cannot take (empty, a zero byte inside, too long).
bool ReadRowAtOnceOf(const char* path, size_t bytes, PfDesktopRow* row);

// Fills the date members of `taken` for the file at `path`. Returns PfDesktopDone,
// PfDesktopNoValue, PfDesktopNoFile or PfDesktopReadFailed; only PfDesktopDone writes.
int32_t ReadTakenOf(const char16_t* path, PfDesktopTaken* taken);

}  // namespace pf::desktop
