// The table of hand-built photos: every format, both byte orders, offsets east and west, the
// structures' variants (fill bytes, a far Exif IFD, HEIF items in idat, 64-bit and open-ended
// boxes), and the files that hold no date the reader may give.
#include "photo_fixtures.h"

namespace pf::taken::fixtures {

namespace {

Fixture Named(std::string name, Fixture f, std::optional<DateTaken> expected, std::string extension = "") {
  f.name = std::move(name);
  f.expected = expected;
  if (!extension.empty()) f.extension = std::move(extension);
  return f;
}

Fixture Plain(std::string name, std::string bytes, std::string extension) {
  Fixture f;
  f.name = std::move(name);
  f.bytes = std::move(bytes);
  f.extension = std::move(extension);
  return f;
}

Texts T(std::string date, std::string offset = "") { return Texts{.date = std::move(date), .offset = std::move(offset)}; }

}  // namespace

std::vector<Fixture> HandFixtures() {
  const DateTaken july = Date(2021, 7, 1, 10, 0, 0);
  const Fixture png_tiff = Tiff({.texts = T("2022:03:21 06:30:00", "+04:30")});
  const Fixture png_tiff_be = Tiff({.big_endian = true, .texts = T("2022:03:22 06:30:00")});
  const Fixture webp_tiff = Tiff({.texts = T("2023:09:23 12:00:01", "-05:00")});
  const Fixture webp_tiff_be = Tiff({.big_endian = true, .texts = T("2023:09:24 12:00:01")});
  return {
      Named("jpeg", Jpeg(Tiff({.texts = T("2021:07:01 10:00:00")})), july),
      Named("jpeg_big_endian_offset", Jpeg(Tiff({.big_endian = true, .texts = T("2023:03:20 23:59:59", "+03:30")}), false, true),
            Date(2023, 3, 20, 23, 59, 59, 210)),
      Named("jpeg_leap_day_west", Jpeg(Tiff({.texts = T("2020:02:29 00:00:00", "-08:00")})), Date(2020, 2, 29, 0, 0, 0, -480)),
      Named("cr2", Tiff({.kind = TiffKind::kCr2, .texts = T("2019:12:31 18:45:10")}), Date(2019, 12, 31, 18, 45, 10), ".cr2"),
      Named("nef", Tiff({.big_endian = true, .texts = T("2018:06:15 07:30:00", "+09:00")}), Date(2018, 6, 15, 7, 30, 0, 540), ".nef"),
      Named("arw", Tiff({.texts = T("2022:01:02 03:04:05")}), Date(2022, 1, 2, 3, 4, 5), ".arw"),
      Named("dng_date_in_ifd0", Tiff({.texts = T("2017:11:11 11:11:11"), .date_in_first_ifd = true}),
            Date(2017, 11, 11, 11, 11, 11), ".dng"),
      Named("pef", Tiff({.texts = T("2016:08:08 08:08:08", "+00:00")}), Date(2016, 8, 8, 8, 8, 8, 0), ".pef"),
      Named("orf", Tiff({.kind = TiffKind::kOrf, .texts = T("2015:05:05 05:05:05")}), Date(2015, 5, 5, 5, 5, 5), ".orf"),
      Named("orf_big_endian", Tiff({.big_endian = true, .kind = TiffKind::kOrf, .texts = T("2015:05:06 05:05:05")}),
            Date(2015, 5, 6, 5, 5, 5), ".orf"),
      Named("orf_rs", Tiff({.kind = TiffKind::kOrfRs, .texts = T("2015:05:07 05:05:05")}), Date(2015, 5, 7, 5, 5, 5), ".orf"),
      Named("rw2", Tiff({.kind = TiffKind::kRw2, .texts = T("2014:04:04 04:04:04", "+02:00")}), Date(2014, 4, 4, 4, 4, 4, 120),
            ".rw2"),
      Named("raf", Raf(Jpeg(Tiff({.big_endian = true, .texts = T("2013:03:03 13:13:13")}))), Date(2013, 3, 3, 13, 13, 13)),
      Named("cr3", Cr3(T("2021:07:01 10:00:00", "+04:30")), Date(2021, 7, 1, 10, 0, 0, 270)),
      Named("heic", Heif({.texts = T("2021:07:01 10:00:00", "+03:30")}), Date(2021, 7, 1, 10, 0, 0, 210)),
      Named("heic_64_bit_mdat", Heif({.texts = T("2011:01:01 01:01:01"), .large_mdat = true}), Date(2011, 1, 1, 1, 1, 1)),
      Named("heic_mdat_to_end", Heif({.texts = T("2010:10:10 10:10:10"), .mdat_to_end = true}), Date(2010, 10, 10, 10, 10, 10)),
      Named("avif", Heif({.texts = T("2024:02:29 23:00:00"), .brand = "avif"}), Date(2024, 2, 29, 23, 0, 0)),
      Named("png_exif", Png(&png_tiff), Date(2022, 3, 21, 6, 30, 0, 270)),
      Named("png_exif_after_image_big_endian", Png(&png_tiff_be, true), Date(2022, 3, 22, 6, 30, 0)),
      Named("webp", Webp(&webp_tiff), Date(2023, 9, 23, 12, 0, 1, -300)),
      Named("webp_big_endian", Webp(&webp_tiff_be), Date(2023, 9, 24, 12, 0, 1)),
      // The "Exif\0\0" that some writers put before the TIFF of the chunk (exiftool warns, and reads).
      Named("png_exif_header", Png(&png_tiff_be, false, true), Date(2022, 3, 22, 6, 30, 0)),

      Named("tiff_exif_ifd_past_first_read", Tiff({.texts = T("2009:09:09 09:09:09"), .exif_ifd_gap = 200000}),
            Date(2009, 9, 9, 9, 9, 9)),
      // The tag missing, unset, blank, or not a date: no value.
      Named("jpeg_without_date", Jpeg(Tiff({.texts = T("")})), std::nullopt),
      Named("jpeg_all_zero_date", Jpeg(Tiff({.texts = T("0000:00:00 00:00:00")})), std::nullopt),
      Named("jpeg_blank_date", Jpeg(Tiff({.texts = T("    :  :     :  :  ")})), std::nullopt),
      Named("jpeg_31_june", Jpeg(Tiff({.texts = T("2021:06:31 10:00:00")})), std::nullopt),
      Named("jpeg_29_february_common_year", Jpeg(Tiff({.texts = T("2021:02:29 10:00:00")})), std::nullopt),
      Named("jpeg_hour_24", Jpeg(Tiff({.texts = T("2021:07:01 24:00:00")})), std::nullopt),
      Named("jpeg_leap_second", Jpeg(Tiff({.texts = T("2016:12:31 23:59:60")})), std::nullopt),
      // A valid date with an offset the reader does not take: the date alone.
      Named("jpeg_offset_beyond_14_hours", Jpeg(Tiff({.texts = T("2021:07:01 10:00:00", "+14:30")})), july),
      Named("jpeg_blank_offset", Jpeg(Tiff({.texts = T("2021:07:01 10:00:00", "   :  ")})), july),
      Named("cr3_without_date", Cr3(T("")), std::nullopt),
      Named("heic_without_date", Heif({.texts = T("")}), std::nullopt),
      Plain("text", "2021:07:01 10:00:00 is not a photo\n", ".txt"),
      Plain("png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ".png"),
  };
}

std::vector<Fixture> ReaderOnlyFixtures() {
  const Fixture tiff = Tiff({.texts = T("2007:07:07 07:07:07", "+01:00")});
  return {
      // exiftool 12.57 reads a WebP EXIF chunk that starts "Exif\0\0" with a minor warning
      // ("Improper EXIF header"), and passes it over under -m, as the oracle runs it.
      Named("webp_exif_header", Webp(&tiff, true), Date(2007, 7, 7, 7, 7, 7, 60)),
      // exiftool 12.57 does not read an Exif item in idat ("Can't currently extract Exif with
      // construction method 1").
      Named("heic_item_in_idat", Heif({.texts = T("2012:12:12 12:12:12"), .in_idat = true}), Date(2012, 12, 12, 12, 12, 12)),
      // exiftool gives the first Exif item's date; the reader the one of the primary image.
      Named("heic_stale_exif_item_first", Heif({.texts = T("2008:08:08 08:08:08"), .stale_exif_date = "1999:01:01 00:00:00"}),
            Date(2008, 8, 8, 8, 8, 8)),
  };
}

std::vector<Fixture> UndatedFixtures() {
  const Texts none = T("");
  return {
      Named("jpeg", Jpeg(Tiff({.texts = none})), std::nullopt),
      Named("tiff", Tiff({.texts = none}), std::nullopt, ".tif"),
      Named("cr2", Tiff({.kind = TiffKind::kCr2, .texts = none}), std::nullopt, ".cr2"),
      Named("nef", Tiff({.big_endian = true, .texts = none}), std::nullopt, ".nef"),
      Named("arw", Tiff({.texts = none}), std::nullopt, ".arw"),
      Named("dng", Tiff({.texts = none}), std::nullopt, ".dng"),
      Named("pef", Tiff({.texts = none}), std::nullopt, ".pef"),
      Named("orf", Tiff({.kind = TiffKind::kOrf, .texts = none}), std::nullopt, ".orf"),
      Named("rw2", Tiff({.kind = TiffKind::kRw2, .texts = none}), std::nullopt, ".rw2"),
      Named("raf", Raf(Jpeg(Tiff({.big_endian = true, .texts = none}))), std::nullopt),
      Named("cr3", Cr3(none), std::nullopt),
      Named("heic", Heif({.texts = none}), std::nullopt),
      Named("png", Png(nullptr), std::nullopt),
      Named("webp", Webp(nullptr), std::nullopt),
  };
}

}  // namespace pf::taken::fixtures
