#include "scripted_platform.h"

#include "calendar/civil_time.h"
#include "platform/platform.h"

namespace pf {

namespace {
test::Script g_script;
test::Record g_record;
}  // namespace

namespace test {
void Expect(const Script& script) {
  g_script = script;
  g_record = Record{};
}
const Record& Recorded() { return g_record; }
}  // namespace test

namespace platform {

struct File {
  int unused;
};

namespace {
File g_file;
}  // namespace

File* OpenForStampEdit(const char16_t*) {
  g_record.calls += 'O';
  if (!g_script.open) return nullptr;
  ++g_record.open_files;
  return &g_file;
}

bool ReadStamp(File*, StampKind, FileStamp* out) {
  g_record.calls += 'R';
  if (!g_script.read) return false;
  *out = g_script.stamp;
  return true;
}

bool StampToLocalTime(FileStamp utc, SYSTEMTIME* local) {
  g_record.calls += 'L';
  return g_script.to_local && TicksToSystemTime(utc.ticks, local);
}

bool LocalTimeToStamp(const SYSTEMTIME& local, FileStamp* utc) {
  g_record.calls += 'S';
  g_record.to_stamp_arg = local;
  return g_script.to_stamp && SystemTimeToTicks(local, &utc->ticks);
}

bool WriteStamp(File*, StampKind, FileStamp stamp) {
  g_record.calls += 'W';
  if (!g_script.write) return false;
  g_record.written = stamp;
  return true;
}

void CloseFile(File* file) {
  g_record.calls += 'C';
  if (file != nullptr) --g_record.open_files;
}

}  // namespace platform
}  // namespace pf
