// The photo plug-in's "taken" field through ContentGetValueW over FILES page-cached JPEGs, side by
// side in one run with the bare open + read of their first 4 KiB + close of the same files (the
// floor, floor.h). Not a test: it prints both times, best of ROUNDS interleaved rounds, and their
// ratio (goal: at most 1.5x). Run it natively and, built by the mingw-release preset, under Wine:
//
//   build/linux-release/bin/photo_plugin_bench [FILES [ROUNDS [KIB]]]
//   wine build/mingw-release/bin/photo_plugin_bench.exe [FILES [ROUNDS [KIB]]]
//
// Each JPEG is KIB KiB (default 96): its Exif segment with the date first, then filler. The
// reader's first read is 4 KiB at offset 0, so a photo whose date lies in its first page costs one
// read, whatever its size. The files go to a fresh folder in the system's temporary folder,
// removed at the end.
//
// Three runs after the reader's first read became 4 KiB (2 virtual cores, other tests running,
// 2026-12-13; release builds, 10,000 JPEGs of 96 KiB, best of 5):
//
//   native (build/linux-release/bin/photo_plugin_bench 10000 5)
//     open + read 4 KiB + close       0.0726 s  (7.26 us)
//     taken through ContentGetValueW   0.1080 s  (10.80 us)
//     taken / floor                      1.49x, then 1.49x and 1.41x (goal <= 1.5x)
//   under Wine (wine build/mingw-release/bin/photo_plugin_bench.exe 10000 5)
//     open + read 4 KiB + close       1.4325 s  (143.25 us)
//     taken through ContentGetValueW   1.9061 s  (190.61 us)
//     taken / floor                      1.33x
//
// With the former first read of 64 KiB the same run gave 1.85x natively: copying 60 KiB more
// from the page cache cost about as much as the whole floor.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "floor.h"
#include "plugin_library.h"

namespace {

namespace fs = std::filesystem;

void Put16(std::string& out, uint16_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); }
void Put32(std::string& out, uint32_t v) { Put16(out, static_cast<uint16_t>(v)), Put16(out, static_cast<uint16_t>(v >> 16)); }

// A JPEG of `bytes` bytes: SOI, an Exif APP1 whose little-endian TIFF has IFD0 -> Exif IFD ->
// DateTimeOriginal, filler, EOI.
std::string Jpeg(size_t bytes) {
  std::string tiff = "II*";
  tiff += '\0';
  Put32(tiff, 8);
  Put16(tiff, 1);                                    // IFD0: one entry
  Put16(tiff, 0x8769), Put16(tiff, 4), Put32(tiff, 1), Put32(tiff, 26);  // the Exif IFD at 26
  Put32(tiff, 0);
  Put16(tiff, 1);                                    // the Exif IFD: one entry
  Put16(tiff, 0x9003), Put16(tiff, 2), Put32(tiff, 20), Put32(tiff, 44);  // DateTimeOriginal at 44
  Put32(tiff, 0);
  tiff += "2021:07:01 10:00:05";
  tiff += '\0';
  const std::string exif = std::string("Exif\0\0", 6) + tiff;
  std::string jpeg = "\xFF\xD8\xFF\xE1";
  jpeg += static_cast<char>((exif.size() + 2) >> 8);
  jpeg += static_cast<char>((exif.size() + 2) & 0xFF);
  jpeg += exif;
  if (jpeg.size() + 2 < bytes) jpeg.append(bytes - 2 - jpeg.size(), '\x5A');
  return jpeg + "\xFF\xD9";
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const int kib = argc > 3 ? std::atoi(argv[3]) : 96;
  if (files < 1 || rounds < 1 || kib < 1) {
    std::fprintf(stderr, "usage: photo_plugin_bench [FILES [ROUNDS [KIB]]]\n");
    return 2;
  }
  std::string library_name = pf::host::PluginFileName();
  library_name.replace(library_name.find("persianfields"), 13, "persianphotos");
  pf::host::PluginLibrary library;
  std::string error;
  if (!library.Load(pf::host::ProgramFolder() + library_name, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto get_value = library.api().GetValueW;

  const fs::path folder = fs::temp_directory_path() / ("pf_photo_plugin_bench_" + std::to_string(std::rand()) +
                                                      std::to_string(files));
  fs::create_directories(folder);
  const std::string jpeg = Jpeg(static_cast<size_t>(kib) * 1024);
  std::vector<std::u16string> paths;
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << jpeg;
    paths.push_back(path.u16string());
  }

  std::vector<unsigned char> buffer(pf::bench::kFloorReadBytes);
  char value[64];
  int failures = 0;
  auto floor_pass = [&] {
    for (const std::u16string& p : paths) failures += pf::bench::OpenReadClose(p, buffer.data()) ? 0 : 1;
  };
  auto taken_pass = [&] {
    for (const std::u16string& p : paths) failures += get_value(p.c_str(), 0, 0, value, sizeof value, 0) == 8 ? 0 : 1;
  };
  floor_pass();  // into the page cache, and each side once before it is timed
  taken_pass();
  double best_floor = 1e300, best_taken = 1e300;
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    floor_pass();
    best_floor = std::min(best_floor, Seconds(std::chrono::steady_clock::now() - start));
    start = std::chrono::steady_clock::now();
    taken_pass();
    best_taken = std::min(best_taken, Seconds(std::chrono::steady_clock::now() - start));
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  if (failures != 0) {
    std::fprintf(stderr, "%d calls failed\n", failures);
    return 1;
  }
  std::printf("%d JPEGs of %d KiB, page-cached, best of %d rounds, seconds (per file)\n", files, kib, rounds);
  std::printf("  open + read 4 KiB + close     %8.4f  (%.2f us)\n", best_floor, best_floor * 1e6 / files);
  std::printf("  taken through ContentGetValueW %8.4f  (%.2f us)\n", best_taken, best_taken * 1e6 / files);
  std::printf("  taken / floor                  %8.2fx (goal <= 1.5x)\n", best_taken / best_floor);
  return 0;
}
