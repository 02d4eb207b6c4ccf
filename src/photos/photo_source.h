// The bytes of a photo for the date-taken reader, through the platform: opened shared so that no
// other program is kept from writing, renaming or deleting it (platform::OpenForReadAt), read at
// offsets, closed when the source goes.
//
// 1. Reads only inside the size the file had when it was opened; a read past it is refused
//    before the platform is asked, so a hostile offset costs no system call.
// 2. Before every read but the first it looks at the stop flag (stop.h): once raised, the read
//    and every later one is refused, the reader gives up and the value call ends with
//    ResultFileError, without another read of the file.
// 3. Tests may run a hook at the same place, between two reads (SetBetweenReadsHookForTest), to
//    act on the file while it is open.
// Tests: tests/photos/photo_values_test.cpp (StopBetweenReads, RenamedAndDeletedWhileOpen).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "taken/date_taken.h"

namespace pf::photos {

class PhotoSource final : public taken::ByteSource {
 public:
  explicit PhotoSource(const char16_t* path)
      : file_(platform::OpenForReadAt(path)), size_(file_ ? platform::OpenedSize(file_.get()) : 0) {}

  bool opened() const { return static_cast<bool>(file_); }
  // True once a read failed inside the size (the file shrank, the disk failed) or was stopped.
  bool failed() const { return failed_; }
  bool stopped() const { return stopped_; }

  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* into, size_t size) override;

 private:
  platform::OwnedFile file_;
  uint64_t size_;
  int reads_ = 0;
  bool failed_ = false;
  bool stopped_ = false;
};

// Tests: `hook(context)` runs before every read of a photo but the first (null: none). Not for
// the library's own use; set it while no value call runs.
void SetBetweenReadsHookForTest(void (*hook)(void* context), void* context);

}  // namespace pf::photos
