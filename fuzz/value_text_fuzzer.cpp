// ContentGetValueW and the catalogue copies with fuzzer-chosen capacities, over the in-memory
// platform: the fuzzer chooses the path (any UTF-16 units), whether it names an entry and that
// entry's attributes, stamps, size and version, a neighbour for the raw companion test, a call of
// the platform that fails, the field, unit, flags and capacity. The value buffer is a heap block of exactly the capacity (at most 64
// bytes) followed by guard bytes, so the address sanitizer sees a write past the guards and the
// checks see one into them. Every answer must be a documented code that leaves the buffer as it
// was, or a value of the field's type whose text ends inside the capacity.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "twin/snapshot_cache.h"
#include "fuzz_input.h"
#include "persianfields.h"
#include "value_checks.h"

namespace pf::fuzz {
namespace {

constexpr size_t kGuardBytes = 16;

std::u16string Name(FuzzInput& in) {
  static const char16_t* const kWords[] = {u"IMG_0001", u".JPG", u".jpg", u".CR2", u".raw", u".", u"/", u"\\",
                                           u"*", u"?", u" ", u"\xD800", u"\xDC00", u"\x0641\x0627", u"x"};
  std::u16string name;
  const uint32_t parts = in.Range(0, 12);
  for (uint32_t i = 0; i < parts; ++i) {
    const uint8_t pick = in.Byte();
    if (pick < 200) name += kWords[pick % 15];
    else name += static_cast<char16_t>(in.U16());
  }
  if (in.Byte() == 0xEE) name.append(in.Range(0, 3000), u'n');  // a long one
  return name;
}

int32_t Capacity(FuzzInput& in) {
  const uint8_t kind = in.Byte();
  if (kind < 224) return kind % 70;
  return static_cast<int32_t>(in.U32());  // negative or huge
}

int32_t FieldIndex(FuzzInput& in) {
  const uint8_t pick = in.Byte();
  if (pick < 208) return pick % 26;
  static const int32_t kOthers[] = {-1, -2, 26, 27, TextCompareIndex, INT_MIN, INT_MAX, 255};
  return kOthers[pick % 8];
}

void Fail(const std::string& problem, int32_t index, int32_t capacity, int32_t flags, int32_t result) {
  PF_FUZZ_CHECK(problem.empty(), "field %d capacity %d flags %d result %d: %s", index, capacity, flags, result,
                problem.c_str());
}

}  // namespace
}  // namespace pf::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pf;
  using namespace pf::fuzz;
  FuzzInput in(data, size);
  fake::Reset();
  fake::SetLocalOffset(static_cast<int32_t>(in.U16()) * 60 - 14 * 3600);

  const std::u16string path = u"/d/" + Name(in);
  fake::FakeEntry folder;
  folder.path = u"/d";
  folder.info.attributes = kAttrDirectory;
  fake::AddEntry(folder);
  const uint8_t setup = in.Byte();
  if (setup & 1) {
    fake::FakeEntry e;
    e.path = path;
    e.info.attributes = in.U32();
    e.info.creation.ticks = (uint64_t{in.U32()} << 32) | in.U32();
    e.info.last_access.ticks = (uint64_t{in.U32()} << 32) | in.U32();
    e.info.last_write.ticks = (uint64_t{in.U32()} << 32) | in.U32();
    e.info.size = (uint64_t{in.U32()} << 32) | in.U32();
    e.has_version = (setup & 2) != 0;
    e.version = FileVersion{in.U16(), in.U16(), in.U16(), in.U16()};
    fake::AddEntry(e);
  }
  if (setup & 4) {
    fake::FakeEntry neighbour;
    neighbour.path = u"/d/" + Name(in);
    neighbour.info.attributes = kAttrArchive;
    fake::AddEntry(neighbour);
  }

  // Any one call of the seam may fail; the answer must still be sound and leave nothing open.
  if (setup & 16) fake::FailAt(static_cast<fake::Op>(in.Byte() % fake::kOpCount), static_cast<int>(in.Range(1, 4)));

  const int32_t index = FieldIndex(in);
  const int32_t unit = static_cast<int32_t>(in.Range(0, 6)) - 1;
  const int32_t flags = (setup & 8) ? static_cast<int32_t>(in.U32()) : in.Byte() & 3;
  const int32_t capacity = Capacity(in);
  const size_t real = capacity <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(capacity), 64);
  std::vector<unsigned char> buffer(real + kGuardBytes);
  for (unsigned char& b : buffer) b = in.Byte();
  const std::vector<unsigned char> given = buffer;
  const int32_t result = ContentGetValueW(path.c_str(), index, unit, buffer.data(), capacity, flags);
  Fail(CheckValueAnswer(index, flags, capacity, result, buffer, given, real), index, capacity, flags, result);
  ForgetFolderSnapshots();  // the kept snapshots hold blocks until the library lets them go
  const fake::Counters& c = fake::Count();
  PF_FUZZ_CHECK(c.open_files == 0 && c.open_searches == 0 && c.live_blocks == 0 && c.closes_of_unknown == 0,
                "a handle or block was left behind");

  // The catalogue's copies into two buffers of a fuzzer-chosen size.
  const int32_t entry = FieldIndex(in);
  const int32_t name_size = Capacity(in);
  const size_t name_real = name_size <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(name_size), 64);
  std::vector<char> name(name_real + kGuardBytes, 'G'), units(name_real + kGuardBytes, 'G');
  const int32_t type = ContentGetSupportedField(entry, name.data(), units.data(), name_size);
  for (const std::vector<char>* b : {&name, &units}) {
    size_t end = 0;
    while (end < name_real && (*b)[end] != 0) ++end;
    for (size_t k = end + 1; k < b->size(); ++k) PF_FUZZ_CHECK((*b)[k] == 'G', "catalogue entry %d size %d: byte %zu written", entry, name_size, k);
    if (type == NoMoreFields) PF_FUZZ_CHECK(end == name_real && (name_real == 0 || (*b)[0] == 'G'), "written for no entry");
  }
  std::vector<char> detect(name_real + kGuardBytes, 'G');
  PF_FUZZ_CHECK(ContentGetDetectString(detect.data(), name_size) == 0, "detect result");
  for (size_t k = name_real > 0 ? 1 : 0; k < detect.size(); ++k) PF_FUZZ_CHECK(detect[k] == 'G', "detect wrote byte %zu", k);
  return 0;
}
