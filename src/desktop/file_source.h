// The bytes of a file on disk for the reader of the date taken, through the platform.
#pragma once

#include "platform/platform.h"
#include "bytes/byte_source.h"

namespace pf::desktop {

// Owns a file opened by platform::OpenForReadAt (its owner closes it); reads only inside the size
// the file had when it was opened.
class FileSource final : public bytes::ByteSource {
 public:
  explicit FileSource(const char16_t* path) : file_(platform::OpenForReadAt(path)) {}

  bool opened() const { return static_cast<bool>(file_); }
  // True once a read failed inside the size (the file shrank, or the disk failed).
  bool failed() const { return failed_; }

  uint64_t Size() const override { return platform::OpenedSize(file_.get()); }
  bool ReadAt(uint64_t offset, void* into, size_t size) override;

 private:
  platform::OwnedFile file_;
  bool failed_ = false;
};

}  // namespace pf::desktop
