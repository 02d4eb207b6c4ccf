// The binding of the text comparison to files, the tick count and the host's callback.
#include "compare/compare_files.h"

#include "compare/text_compare.h"
#include "platform/platform.h"

namespace pf {

namespace {

SourceRead ReadFromFile(void* context, uint8_t* into, uint32_t max, uint32_t* count) {
  switch (platform::ReadBytes(static_cast<platform::File*>(context), into, max, count)) {
    case platform::ReadStatus::kRead: return SourceRead::kBytes;
    case platform::ReadStatus::kWouldWait: return SourceRead::kWouldWait;
    case platform::ReadStatus::kFailed: break;
  }
  return SourceRead::kFailed;
}

bool WaitForFile(void* context, uint32_t milliseconds) {
  return platform::WaitForBytes(static_cast<platform::File*>(context), milliseconds);
}

uint32_t Now(void*) { return platform::TickCount(); }

struct HostCallback {
  CompareProgressCallback callback;
};

int32_t ReportToHost(void* context, int32_t bytes_since_report) {
  return static_cast<HostCallback*>(context)->callback(bytes_since_report);
}

// The comparison of two open files into two buffers.
int32_t CompareOpenFiles(CompareProgressCallback progress, platform::File* first, platform::File* second,
                         void* first_buffer, void* second_buffer) {
  HostCallback host = {progress};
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

  // Each step that takes something gives it back on the way out, in the reverse order of taking.
  int32_t result = CompareFileError;
  if (void* const first_buffer = platform::AllocateBlock(kCompareBufferBytes)) {
    if (void* const second_buffer = platform::AllocateBlock(kCompareBufferBytes)) {
      if (platform::File* const first_file = platform::OpenForSequentialRead(first)) {
        if (platform::File* const second_file = platform::OpenForSequentialRead(second)) {
          result = CompareOpenFiles(progress, first_file, second_file, first_buffer, second_buffer);
          platform::CloseFile(first_file);
          platform::CloseFile(second_file);
        } else {
          platform::CloseFile(first_file);
        }
      }
      platform::ReleaseBlock(first_buffer);
      platform::ReleaseBlock(second_buffer);
    } else {
      platform::ReleaseBlock(first_buffer);
    }
  }
  return result;
}

}  // namespace pf
