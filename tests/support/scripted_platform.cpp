// The edit's script, written on the one stand-in platform (fake_platform.h): one file at every
// path, whose three stamps are the script's, and the steps the script refuses made to fail always.
#include "scripted_platform.h"

#include "fake_platform.h"

namespace pf::test {

namespace {

// The letters of the calls an edit makes, in the order of the log.
char LetterOf(std::string_view function) {
  if (function == "OpenForStampEdit") return 'O';
  if (function == "ReadStamp") return 'R';
  if (function == "StampToLocalTime") return 'L';
  if (function == "LocalTimeToStamp") return 'S';
  if (function == "WriteStamp") return 'W';
  if (function == "CloseFile") return 'C';
  if (function == "CurrentTimeSeconds") return 'T';
  if (function == "YieldThread") return 'Y';
  return '?';
}

Record g_record;

}  // namespace

void Expect(const Script& script) {
  fake::Reset();
  fake::FakeEntry file;
  file.info.creation = file.info.last_access = file.info.last_write = script.stamp;
  fake::SetFallbackEntry(file);
  if (!script.open) fake::FailAlways(fake::Op::kOpenForStampEdit);
  if (!script.read) fake::FailAlways(fake::Op::kReadStamp);
  if (!script.to_local) fake::FailAlways(fake::Op::kStampToLocal);
  if (!script.to_stamp) fake::FailAlways(fake::Op::kLocalToStamp);
  if (!script.write) fake::FailAlways(fake::Op::kWriteStamp);
  if (script.read && !script.read_back) fake::FailAt(fake::Op::kReadStamp, 2);  // the read after the write
  const uint64_t tick = script.tick;
  const FileStamp instead = script.kept_instead;
  fake::SetStampKeeper([tick, instead](FileStamp written) {
    return instead.ticks != 0 ? instead : FileStamp{written.ticks / tick * tick};
  });
}

const Record& Recorded() {
  const fake::CallLog& log = fake::Log();
  g_record.calls.clear();
  for (std::string_view function : log.calls) g_record.calls += LetterOf(function);
  g_record.open_files = fake::Count().open_files;
  g_record.to_stamp_arg = log.last_local_to_stamp;
  g_record.written = log.last_written;
  return g_record;
}

}  // namespace pf::test
