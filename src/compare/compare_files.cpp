// The binding of the text comparison to files, the tick count and the host's callback.
#include "compare/compare_files.h"

#include "compare/text_compare.h"

namespace pf {

namespace {

struct OpenFile {
  const CompareFileServices* services;
  platform::File* file;
};

SourceRead ReadOpenFile(void* context, uint8_t* into, uint32_t max, uint32_t* count) {
  auto* open = static_cast<OpenFile*>(context);
  switch (open->services->read(open->file, into, max, count)) {
    case platform::ReadStatus::kRead: return SourceRead::kBytes;
    case platform::ReadStatus::kWouldWait: return SourceRead::kWouldWait;
    case platform::ReadStatus::kFailed: break;
  }
  return SourceRead::kFailed;
}

bool WaitForOpenFile(void* context, uint32_t milliseconds) {
  auto* open = static_cast<OpenFile*>(context);
  return open->services->wait(open->file, milliseconds);
}

uint32_t ServicesNow(void* context) {
  return static_cast<const CompareFileServices*>(context)->tick_count();
}

struct HostCallback {
  CompareProgressCallback callback;
};

int32_t ReportToHost(void* context, int32_t bytes_since_report) {
  return static_cast<HostCallback*>(context)->callback(bytes_since_report);
}

}  // namespace

const CompareFileServices& PlatformCompareServices() {
  // clang-format off
  static constexpr CompareFileServices kPlatform = {
      platform::AllocateBlock, platform::ReleaseBlock, platform::OpenForSequentialRead,
      platform::ReadBytes,     platform::WaitForBytes, platform::CloseFile,
      platform::TickCount,
  };
  // clang-format on
  return kPlatform;
}

int32_t CompareFilesWith(const CompareFileServices& services, CompareProgressCallback progress,
                         int32_t compare_index, const char16_t* first, const char16_t* second) {
  if (compare_index != TextCompareIndex) return CompareUnsupported;

  void* const first_buffer = services.allocate(kCompareBufferBytes);
  if (first_buffer == nullptr) return CompareFileError;
  void* const second_buffer = services.allocate(kCompareBufferBytes);
  if (second_buffer == nullptr) {
    services.release(first_buffer);
    return CompareFileError;
  }
  OpenFile first_file = {&services, services.open(first)};
  if (first_file.file == nullptr) {
    services.release(first_buffer);
    services.release(second_buffer);
    return CompareFileError;
  }
  OpenFile second_file = {&services, services.open(second)};
  if (second_file.file == nullptr) {
    services.close(first_file.file);
    services.release(first_buffer);
    services.release(second_buffer);
    return CompareFileError;
  }

  HostCallback host = {progress};
  const CompareSeam seam = {
      {&first_file, ReadOpenFile, WaitForOpenFile},
      {&second_file, ReadOpenFile, WaitForOpenFile},
      {const_cast<CompareFileServices*>(&services), ServicesNow},
      {&host, progress != nullptr ? ReportToHost : nullptr},
  };
  const int32_t result = CompareTextStreams(seam, static_cast<uint8_t*>(first_buffer),
                                            static_cast<uint8_t*>(second_buffer));

  services.close(first_file.file);
  services.close(second_file.file);
  services.release(first_buffer);
  services.release(second_buffer);
  return result;
}

}  // namespace pf
