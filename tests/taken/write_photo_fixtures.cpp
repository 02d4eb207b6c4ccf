// Writes the hand-built photos for the oracle: FOLDER/hand/NAME.EXT (the table of photo_cases.cpp)
// and FOLDER/undated/NAME.EXT (one of each format without a date, for exiftool to write one into),
// and FOLDER/manifest.tsv, one line per hand-built photo:
//   hand/NAME.EXT  expected date  expected offset  date text in the file  offset text in the file
// with "-" for none.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "photo_fixtures.h"

namespace {

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

}  // namespace

int main(int argc, char** argv) {
  using namespace pf::taken::fixtures;
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_photo_fixtures FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder / "hand");
  std::filesystem::create_directories(folder / "undated");
  std::ofstream manifest(folder / "manifest.tsv");
  for (const Fixture& f : HandFixtures()) {
    const std::string name = "hand/" + f.name + f.extension;
    if (!Write(folder / name, f.bytes)) return 1;
    manifest << name << '\t' << DateText(f.expected) << '\t' << OffsetText(f.expected) << '\t'
             << OrDash(f.written.date) << '\t' << OrDash(f.written.offset) << '\n';
  }
  for (const Fixture& f : UndatedFixtures()) {
    if (!Write(folder / ("undated/" + f.name + f.extension), f.bytes)) return 1;
  }
  return manifest ? 0 : 1;
}
