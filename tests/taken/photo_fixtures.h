// Photos built by hand, one small builder per format's structure, for the reader's tests and for
// the oracle (write_photo_fixtures writes them out for exiftool). Each fixture says where the
// fields lie that lead to its date (offsets, lengths, box sizes), so that a test can point them
// outside the file, and what the reader must answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "taken/date_taken.h"

namespace pf::taken::fixtures {

// The texts written into a fixture; an empty one is no tag.
struct Texts {
  std::string date = "2021:07:01 10:00:00";
  std::string offset;
};

// A field of a fixture that leads to its date.
struct Field {
  std::string name;
  size_t at;
  int width;  // 2, 4 or 8 bytes
  bool big_endian;
};

struct Fixture {
  std::string name;       // also the file's stem in the oracle's folder
  std::string extension;  // ".jpg", ".cr2", ...: for exiftool, which goes by name for some raws
  std::string bytes;
  std::optional<DateTaken> expected;
  std::vector<Field> fields;
  Texts written{.date = "", .offset = ""};  // the texts in the file, valid or not
};

// clang-format off
enum class TiffKind { kTiff, kCr2, kOrf, kOrfRs, kRw2 };
// clang-format on

struct TiffLayout {
  bool big_endian = false;
  TiffKind kind = TiffKind::kTiff;
  Texts texts;
  bool date_in_first_ifd = false;  // no Exif IFD: the date in the first IFD (a CR3's CMT2)
  size_t exif_ifd_gap = 0;         // bytes between the first IFD and the Exif IFD
};

// A TIFF structure, fields relative to its start.
Fixture Tiff(const TiffLayout& layout);
// A JPEG whose Exif segment holds `tiff`.
Fixture Jpeg(const Fixture& tiff, bool jfif_first = true, bool fill_bytes = false);
// A RAF that embeds `jpeg`.
Fixture Raf(const Fixture& jpeg);
// A PNG of one grey pixel whose eXIf chunk (before IDAT, or after it) holds `tiff`, with the
// "Exif\0\0" some writers put first when `exif_header`; null `tiff`: no eXIf chunk.
Fixture Png(const Fixture* tiff, bool after_image = false, bool exif_header = false);
// A WebP of one pixel (VP8X, VP8L) whose EXIF chunk holds `tiff`; null `tiff`: the simple form, a
// VP8L chunk alone.
Fixture Webp(const Fixture* tiff, bool exif_header = false);
// A CR3 whose CMT2 holds the date of `texts` (its CMT1 an IFD0 without one).
Fixture Cr3(const Texts& texts);

struct HeifLayout {
  Texts texts;
  bool in_idat = false;              // the Exif item in meta's idat (construction method 1)
  bool large_mdat = false;           // mdat with a 64-bit size
  bool mdat_to_end = false;          // mdat of size 0: to the end of the file
  std::string brand = "heic";        // the major brand
  std::string stale_exif_date = "";  // not empty: an Exif item that describes no image comes first
};
Fixture Heif(const HeifLayout& layout);

DateTaken Date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
               std::optional<int32_t> offset_minutes = std::nullopt);

// Every hand-built case, each with its name and answer.
std::vector<Fixture> HandFixtures();
// Cases where the reader and exiftool differ by design (each says why): the reader's tests only.
std::vector<Fixture> ReaderOnlyFixtures();
// One fixture of each format without a date, for exiftool to write one into.
std::vector<Fixture> UndatedFixtures();

// "YYYY:MM:DD HH:MM:SS" and "+HH:MM", as exiftool prints them; "-" for none.
std::string DateText(const std::optional<DateTaken>& date);
std::string OffsetText(const std::optional<DateTaken>& date);

}  // namespace pf::taken::fixtures
