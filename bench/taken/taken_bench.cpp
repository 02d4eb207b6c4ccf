// The date taken of JPEGs on disk, this reader beside libexif, cold and warm, in interleaved rounds.
//
//   taken_bench FOLDER [FILES] [ROUNDS] [EXIF_KIB]
//
// Writes FILES photos (default 200) of 3 MiB into FOLDER, each a JPEG whose Exif segment is EXIF_KIB
// KiB (default 60: the date in its first IFDs, then a maker-note blob, as cameras write; 1: an
// editor's small segment) followed by its image, and flushes them. Each round reads the date of every file by both readers, in turn, twice: cold (each
// file's pages dropped from the page cache first with posix_fadvise(POSIX_FADV_DONTNEED), this
// process's files only: the machine's caches are left alone) and warm (read just before). Prints
// the median per file of each, and the ratio this reader / libexif (below 1: faster).
//
// One run per reader build, 2 shared cores, a virtual disk, 2026-12-13 (noisy: the machine was
// shared; three runs each, 100 files, 5 rounds), cold / warm, ratio to libexif 0.6.24:
//   Exif segment 1 KiB:   cold 0.84, 0.96, 0.99   warm 0.18, 0.46, 0.82
//   Exif segment 60 KiB:  cold 0.48, 0.52, 0.57   warm 0.08, 0.06, 0.05
// The reader before its first read shrank to 4 KiB, the same way: 1 KiB cold 2.84, 2.86, 2.65;
// 60 KiB cold 1.71, 1.02, 0.91; warm per file 22-154 us where this one takes 9-69 us.
//
// This reader reads the file as the desktop library does: open, fstat, pread through a ByteSource,
// with a Scratch kept by the caller. libexif: exif_data_new_from_file, then DateTimeOriginal.
#include <fcntl.h>
#include <libexif/exif-data.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "taken/date_taken.h"

namespace {

class DescriptorSource final : public pf::bytes::ByteSource {
 public:
  DescriptorSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* into, size_t size) override {
    return pread(fd_, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
  }

 private:
  int fd_;
  uint64_t size_;
};

// A little-endian TIFF: IFD0 with the Exif IFD's offset, the Exif IFD with DateTimeOriginal.
std::string Tiff() {
  std::string t("II*\0\x08\0\0\0", 8);
  const auto u16 = [&](uint32_t v) { t += char(v & 0xFF), t += char(v >> 8); };
  const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  u16(1), u16(0x8769), u16(4), u32(1), u32(26), u32(0);  // IFD0 at 8: 2 + 12 + 4 bytes, ends at 26
  u16(1), u16(0x9003), u16(2), u32(20), u32(44), u32(0);  // Exif IFD at 26, its text at 44
  t += std::string("2021:07:01 10:00:05\0", 20);
  return t;
}

std::string Photo(size_t exif_bytes) {
  std::string tiff = Tiff();
  tiff.resize(std::max(tiff.size(), exif_bytes), '\x5A');  // a maker note's worth of bytes after the date
  std::string p("\xFF\xD8\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
  const uint32_t length = static_cast<uint32_t>(2 + 6 + tiff.size());
  p += "\xFF\xE1", p += char(length >> 8), p += char(length & 0xFF), p += std::string("Exif\0\0", 6), p += tiff;
  p += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
  p.resize(3 << 20, '\x33');
  p += "\xFF\xD9";
  return p;
}

bool Ours(const std::string& path, pf::taken::Scratch& scratch) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool found = false;
  if (fstat(fd, &st) == 0) {
    DescriptorSource source(fd, static_cast<uint64_t>(st.st_size));
    found = pf::taken::ReadDateTaken(source, scratch).has_value();
  }
  close(fd);
  return found;
}

bool Theirs(const std::string& path) {
  ExifData* data = exif_data_new_from_file(path.c_str());
  if (data == nullptr) return false;
  bool found = false;
  if (ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_DATE_TIME_ORIGINAL)) {
    char text[32];
    found = exif_entry_get_value(entry, text, sizeof text) != nullptr && std::strlen(text) == 19;
  }
  exif_data_unref(data);
  return found;
}

void Drop(const std::vector<std::string>& files) {
  for (const std::string& path : files) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), close(fd);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [FILES] [ROUNDS] [EXIF_KIB]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 200, rounds = argc > 3 ? std::atoi(argv[3]) : 7;
  const size_t exif_kib = argc > 4 ? static_cast<size_t>(std::atoi(argv[4])) : 60;
  const std::string photo = Photo(exif_kib * 1024);
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    files.push_back(folder + "/photo_" + std::to_string(i) + ".jpg");
    const int fd = open(files.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, photo.data(), photo.size()) != static_cast<ssize_t>(photo.size()) || fsync(fd) != 0) {
      std::perror(files.back().c_str());
      return 1;
    }
    close(fd);
  }
  static pf::taken::Scratch scratch;
  // Time per file in microseconds, of one pass over every file.
  const auto pass = [&](auto&& read) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : files) {
      if (!read(path)) {
        std::fprintf(stderr, "no date in %s\n", path.c_str());
        std::exit(1);
      }
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / count;
  };
  const auto ours = [&](const std::string& path) { return Ours(path, scratch); };
  std::vector<double> cold_ours, cold_theirs, warm_ours, warm_theirs;
  for (int round = 0; round < rounds; ++round) {
    // Which goes first alternates by round: a cold pass right after another may find the disk's
    // own cache or the device's queue warmer.
    if (round % 2 == 0) {
      Drop(files), cold_ours.push_back(pass(ours));
      Drop(files), cold_theirs.push_back(pass(Theirs));
    } else {
      Drop(files), cold_theirs.push_back(pass(Theirs));
      Drop(files), cold_ours.push_back(pass(ours));
    }
    pass(ours), pass(Theirs);  // warm for both: each has read all it reads just before
    warm_ours.push_back(pass(ours)), warm_theirs.push_back(pass(Theirs));
    std::printf("round %d: cold %.1f / %.1f us, warm %.2f / %.2f us (this reader / libexif)\n", round + 1,
                cold_ours.back(), cold_theirs.back(), warm_ours.back(), warm_theirs.back());
  }
  std::printf("%d files of %zu bytes, Exif segment %zu KiB, %d rounds, median per file:\n", count, photo.size(),
              exif_kib, rounds);
  std::printf("  cold: this reader %.1f us, libexif %.1f us, ratio %.2f\n", Median(cold_ours), Median(cold_theirs),
              Median(cold_ours) / Median(cold_theirs));
  std::printf("  warm: this reader %.2f us, libexif %.2f us, ratio %.2f\n", Median(warm_ours), Median(warm_theirs),
              Median(warm_ours) / Median(warm_theirs));
  Drop(files);
  for (const std::string& path : files) unlink(path.c_str());
  return 0;
}
