// The binding of the text comparison to files, the tick count and the host's callback.
#include "compare/compare_files.h"

#include "compare/text_compare.h"
#include "platform/platform.h"

namespace pf {

namespace {

// Maps the platform's read status onto the comparison's: the seam sets `context` to the
// platform::File of that side, and any status outside the three cases ends at the failure below.
SourceRead ReadFromFile(void* context, uint8_t* into, uint32_t max, uint32_t* count) {
  switch (platform::ReadBytes(static_cast<platform::File*>(context), into, max, count)) {
    case platform::ReadStatus::kRead: return SourceRead::kBytes;
    case platform::ReadStatus::kWouldWait: return SourceRead::kWouldWait;
    case platform::ReadStatus::kFailed: break;
  }
  return SourceRead::kFailed;
}

// False from the platform wait is taken by the comparison as a failed read of that side.
bool WaitForFile(void* context, uint32_t milliseconds) {
  return platform::WaitForBytes(static_cast<platform::File*>(context), milliseconds);
}

// The clock needs no state, so the seam gives it a null context.
uint32_t Now(void*) { return platform::TickCount(); }

// Wraps the host's callback so that it can travel through the seam's `void*` context.
struct HostCallback {
  CompareProgressCallback callback;
};

int32_t ReportToHost(void* context, int32_t bytes_since_report) {
  return static_cast<HostCallback*>(context)->callback(bytes_since_report);
}

// The comparison of two open files into two buffers.
int32_t CompareOpenFiles(CompareProgressCallback progress, platform::File* first, platform::File* second,
                         void* first_buffer, void* second_buffer) {
  // `host` lives on this stack frame, so the seam's pointer to it holds only for the call below.
  HostCallback host = {progress};
  // A null report pointer makes the comparison skip every report, so ReportToHost is installed
  // only when the host gave a callback.
  const CompareSeam seam = {
      {first, ReadFromFile, WaitForFile},
      {second, ReadFromFile, WaitForFile},
      {nullptr, Now},
      {&host, progress != nullptr ? ReportToHost : nullptr},
  };
  return CompareTextStreams(seam, static_cast<uint8_t*>(first_buffer), static_cast<uint8_t*>(second_buffer));
}

}  // namespace

int32_t CompareFilesAsText(CompareProgressCallback progress, int32_t compare_index, const char16_t* first,
                           const char16_t* second) {
  if (compare_index != TextCompareIndex) return CompareUnsupported;

  // Each owner gives its handle back on the way out, in the reverse order of their declaration.
  const platform::OwnedBlock first_buffer(platform::AllocateBlock(kCompareBufferBytes));
  if (!first_buffer) return CompareFileError;
  const platform::OwnedBlock second_buffer(platform::AllocateBlock(kCompareBufferBytes));
  if (!second_buffer) return CompareFileError;
  const platform::OwnedFile first_file(platform::OpenForSequentialRead(first));
  if (!first_file) return CompareFileError;
  const platform::OwnedFile second_file(platform::OpenForSequentialRead(second));
  if (!second_file) return CompareFileError;
  // The result is held while the owners close both files and release both buffers on return.
  const int32_t result = CompareOpenFiles(progress, first_file.get(), second_file.get(), first_buffer.get(),
                                          second_buffer.get());
  return result;
}

}  // namespace pf
