// The DLL's rule for local time, as the edit tests expect it: the present offset, whatever the
// date, as the system's file-time conversions apply it.
#include "edit_support.h"

namespace pf::test {

int64_t LibraryOffsetAt(int64_t /*local_seconds*/, int64_t present_offset) { return present_offset; }

}  // namespace pf::test
