// The edit's script: which of the platform's file and time services fail, and what the edit asked
// of them, over the tests' one stand-in platform (fake_platform.h), which this sets up. The real
// platform cannot be made to fail a stamp read or a conversion on demand; the stand-in can.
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
  // After a write, what ReadStamp yields: the stamp written, cut down to a multiple of `tick`
  // ticks (1: as written; FAT keeps two seconds), or `kept_instead` when it is nonzero (a file
  // system that cuts a date to its range); or nothing when `read_back` is false.
  bool read_back = true;
  uint64_t tick = 1;
  FileStamp kept_instead{0};
};

struct Record {
  std::string calls;          // one letter per call: O open, R read, L to local, S to stamp, W write, C close, T clock,
                              // Y yield
  int open_files = 0;         // opened and not yet closed
  SYSTEMTIME to_stamp_arg{};  // what LocalTimeToStamp was given
  FileStamp written{0};       // by the last write
};

// Resets the stand-in (and with it the record) and sets the script for the next call.
void Expect(const Script& script);
// What the edit asked since Expect: the calls of the stand-in's log as letters.
const Record& Recorded();

}  // namespace pf::test
