// A stand-in for the platform's file and time services, linked in place of the real ones, that
// fails where a test tells it to and records what the edit asked of it. The real platform cannot
// be made to fail a stamp read or a conversion on demand; this one can.
#pragma once

#include <string>

#include "platform/records.h"

namespace pf::test {

struct Script {
  bool open = true;      // OpenForStampEdit yields a file
  bool read = true;      // ReadStamp succeeds, yielding `stamp`
  bool to_local = true;  // StampToLocalTime succeeds (offset 0)
  bool to_stamp = true;  // LocalTimeToStamp succeeds (offset 0)
  bool write = true;     // WriteStamp succeeds
  FileStamp stamp{0};
};

struct Record {
  std::string calls;          // one letter per call: O open, R read, L to local, S to stamp, W write, C close
  int open_files = 0;         // opened and not yet closed
  SYSTEMTIME to_stamp_arg{};  // what LocalTimeToStamp was given
  FileStamp written{0};
};

// Resets the record and sets the script for the next call.
void Expect(const Script& script);
const Record& Recorded();

}  // namespace pf::test
