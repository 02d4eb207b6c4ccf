/*
 * Builds the bytes of hand-made photos for the reader tests. A Writer appends fields in one byte
 * order and patches them later; WriteIfd lays out IFDs; Tiff makes the TIFF core that Jpeg, Png,
 * Webp and Raf wrap, and that Cr3 and Heif place inside ISO boxes. Each Fixture carries its bytes,
 * the Fields (position, width, byte order) that lead to the date, the texts written and, where
 * set, the expected answer. A wrapper moves the inner fixture's fields by where its bytes landed,
 * through Shifted, so tests can patch them in the outer file. Sizes and offsets not yet known are
 * written as zero and patched once the later bytes exist.
 */
#include "photo_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace pf::taken::fixtures {

namespace {

// Bytes written one field after another, in one byte order.
class Writer {
 public:
  // The byte order is fixed for the writer's life and applies to every multi-byte field; U8 and
  // Text ignore it.
  explicit Writer(bool big_endian) : big_(big_endian) {}

  size_t Here() const { return out_.size(); }
  std::string& bytes() { return out_; }
  void U8(uint32_t v) { out_.push_back(static_cast<char>(v & 0xFF)); }
  void U16(uint32_t v) { Put(v, 2); }
  void U32(uint64_t v) { Put(v, 4); }
  void U64(uint64_t v) { Put(v, 8); }
  void Text(const std::string& text) { out_ += text; }
  void Zeros(size_t n) { out_.append(n, '\0'); }
  // Writes the low `width` bytes of v at `at`: v = 0x1234 with width 2 gives 12 34 big-endian and
  // 34 12 little-endian. The range must already be written.
  void Patch(size_t at, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = 8 * (big_ ? width - 1 - i : i);
      out_[at + i] = static_cast<char>((v >> shift) & 0xFF);
    }
  }
  void Append(const std::string& bytes) { out_ += bytes; }

 private:
  // Appends zeros and then patches them, so appending and later patching follow one byte-order
  // rule.
  void Put(uint64_t v, int width) {
    out_.append(width, '\0');
    Patch(out_.size() - width, v, width);
  }
  bool big_;
  std::string out_;
};

// The TIFF field types written into entries: text and 32-bit unsigned values.
constexpr uint32_t kAscii = 2, kLong = 4;

// The fields of a fixture moved by `by` (it was placed inside another).
std::vector<Field> Shifted(const std::vector<Field>& fields, size_t by) {
  // A field at 10 inside a TIFF placed at 30 lands at 40.
  std::vector<Field> out = fields;
  for (Field& f : out) f.at += by;
  return out;
}

// A TIFF text's count includes its NUL, so "Cam" becomes 4 bytes and fits inside the entry.
std::string WithNul(const std::string& text) { return text + std::string(1, '\0'); }

// One IFD of entries {tag, type, count, inline value or the text to place after the IFD}.
struct Entry {
  uint32_t tag;
  uint32_t type;
  std::string text;    // ASCII: the value, NUL included
  uint32_t value = 0;  // LONG: the value
};

// Writes an IFD at the writer's end and its texts after it; notes where the date's offset field
// lies (for the fields of the fixture), and returns where its next IFD's offset lies.
size_t WriteIfd(Writer& w, size_t tiff_start, const std::vector<Entry>& entries, std::vector<Field>* fields,
                bool big_endian, size_t* exif_pointer_at = nullptr) {
  // Each entry is 12 bytes: tag, type, count and a 4-byte value or offset. A text of up to 4 bytes
  // goes inside the entry, zero-padded; a longer one gets a zero offset, noted in `later` and
  // patched once the text's place after the IFD is known. Other entries get count 1 and their
  // value.
  w.U16(static_cast<uint32_t>(entries.size()));
  std::vector<std::pair<size_t, const Entry*>> later;
  for (const Entry& e : entries) {
    w.U16(e.tag);
    w.U16(e.type);
    if (e.type == kAscii) {
      w.U32(e.text.size());
      if (e.text.size() <= 4) {
        w.Text(e.text);
        w.Zeros(4 - e.text.size());
      } else {
        later.emplace_back(w.Here(), &e);
        w.U32(0);
      }
    } else {
      w.U32(1);
      // Lets the caller patch in the Exif IFD's offset once it knows where that IFD lands.
      if (exif_pointer_at && e.tag == 0x8769) *exif_pointer_at = w.Here();
      w.U32(e.value);
    }
  }
  const size_t next_at = w.Here();
  // The returned position lets a caller chain a further IFD onto this one, as the CR2 layout does.
  w.U32(0);  // the last IFD
  for (auto& [at, e] : later) {
    // Text offsets count from tiff_start; every call here passes 0, since each TIFF is built on
    // its own and placed later.
    w.Patch(at, w.Here() - tiff_start, 4);
    // Only the date text's offset becomes a field; the offset text's does not.
    if (e->tag == 0x9003) fields->push_back({"date text offset", at - tiff_start, 4, big_endian});
    w.Text(e->text);
    if (w.Here() % 2) w.U8(0);  // values start at even offsets
  }
  return next_at;
}

// An empty text leaves its entry out, so T("") gives a TIFF with no date tag; the date entry
// always comes before the offset entry.
std::vector<Entry> DateEntries(const Texts& texts) {
  std::vector<Entry> out;
  if (!texts.date.empty()) out.push_back({0x9003, kAscii, WithNul(texts.date)});
  if (!texts.offset.empty()) out.push_back({0x9011, kAscii, WithNul(texts.offset)});
  return out;
}

}  // namespace

// has_offset follows whether offset_minutes was given, so Date(..., 0) means "+00:00", while
// leaving it out means no offset at all.
DateTaken Date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
               std::optional<int32_t> offset_minutes) {
  return DateTaken{.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second,
                   .has_offset = offset_minutes.has_value(), .offset_minutes = offset_minutes.value_or(0)};
}

Fixture Tiff(const TiffLayout& layout) {
  Writer w(layout.big_endian);
  Fixture f;
  // The second header field depends on the kind: two letters for ORF and RS, 0x55 for RW2, 42
  // otherwise.
  w.Text(layout.big_endian ? "MM" : "II");
  switch (layout.kind) {
    case TiffKind::kOrf: w.Text(layout.big_endian ? "OR" : "RO"); break;
    case TiffKind::kOrfRs: w.Text("RS"); break;
    case TiffKind::kRw2: w.U16(0x55); break;
    default: w.U16(42); break;
  }
  // The first IFD's offset is written as zero and patched below to where that IFD starts: 8 for a
  // plain header, 16 after the CR2 extension of "CR", two version bytes and a 4-byte offset.
  const size_t first_ifd_at = w.Here();
  w.U32(0);
  if (layout.kind == TiffKind::kCr2) {  // "CR", version 2.0, the raw IFD's offset (none here)
    w.Text("CR");
    w.U8(2), w.U8(0);
    w.U32(0);
  }
  f.fields.push_back({"first IFD offset", first_ifd_at, 4, layout.big_endian});
  w.Patch(first_ifd_at, w.Here(), 4);
  std::vector<Entry> ifd0 = {{0x010F, kAscii, WithNul("Cam")}};
  if (layout.date_in_first_ifd) {
    for (Entry& e : DateEntries(layout.texts)) ifd0.push_back(e);
    // With the date in the first IFD, the date entries follow the camera entry and no Exif IFD is
    // written.
    WriteIfd(w, 0, ifd0, &f.fields, layout.big_endian);
  } else {
    // The Exif pointer starts at 0 and is patched once the gap has been written and the Exif IFD's
    // place is known.
    ifd0.push_back({0x8769, kLong, "", 0});
    size_t pointer_at = 0;
    size_t next_at = WriteIfd(w, 0, ifd0, &f.fields, layout.big_endian, &pointer_at);
    f.fields.push_back({"Exif IFD offset", pointer_at, 4, layout.big_endian});
    // exif_ifd_gap zero bytes push the Exif IFD far from the head; tiff_exif_ifd_past_first_read
    // uses 200000.
    w.Zeros(layout.exif_ifd_gap);
    w.Patch(pointer_at, w.Here(), 4);
    std::vector<Entry> exif = {{0x829A, kAscii, WithNul("1/60")}};  // a stand-in first entry
    for (Entry& e : DateEntries(layout.texts)) exif.push_back(e);
    WriteIfd(w, 0, exif, &f.fields, layout.big_endian);
    if (layout.kind == TiffKind::kCr2) {
      // IFD1 to IFD3 of a CR2 (thumbnail, preview, raw), each a stand-in of one entry; the header
      // points at the raw one.
      for (int ifd = 1; ifd <= 3; ++ifd) {
        // Each IFD is linked through the previous one's next-IFD offset. Offset 12 is the CR2
        // header's raw IFD slot: 8 bytes of TIFF header, then "CR" and two version bytes.
        w.Patch(next_at, w.Here(), 4);
        if (ifd == 3) w.Patch(12, w.Here(), 4);
        next_at = WriteIfd(w, 0, {{0x0100, kLong, "", 8}}, &f.fields, layout.big_endian);
      }
    }
  }
  // Tiff does not set expected; callers give it through Named.
  f.bytes = std::move(w.bytes());
  f.extension = ".tif";
  f.written = layout.texts;
  return f;
}

Fixture Jpeg(const Fixture& tiff, bool jfif_first, bool fill_bytes) {
  Writer w(true);
  Fixture f;
  w.U16(0xFFD8);
  if (jfif_first) {
    w.U16(0xFFE0), w.U16(16), w.Text(std::string("JFIF\0", 5)), w.U8(1), w.U8(1), w.U8(0), w.U16(1), w.U16(1),
        w.U8(0), w.U8(0);
  }
  if (fill_bytes) w.U8(0xFF), w.U8(0xFF);
  w.U16(0xFFE1);
  const size_t length_at = w.Here();
  // The APP1 length counts its own 2 bytes, the 6-byte "Exif\0\0" and the TIFF, so a 100-byte TIFF
  // gives 108.
  w.U16(static_cast<uint32_t>(2 + 6 + tiff.bytes.size()));
  w.Text(std::string("Exif\0\0", 6));
  // The TIFF's own offsets count from here, and its fields are shifted by this amount.
  const size_t tiff_at = w.Here();
  w.Append(tiff.bytes);
  // A quantisation table, a frame of 8 x 8 grey pixels, a Huffman table each, and a scan: enough
  // image for a writer that keeps every segment it does not know.
  w.U16(0xFFDB), w.U16(67), w.U8(0);
  for (int i = 0; i < 64; ++i) w.U8(1);
  // The SOF0 length is 11: 2 for the length, 1 for the precision, 2 each for height and width, 1
  // for the component count and 3 for the one component.
  w.U16(0xFFC0), w.U16(11), w.U8(8), w.U16(8), w.U16(8), w.U8(1), w.U8(1), w.U8(0x11), w.U8(0);
  // Each DHT length is 20: 2 for the length, 1 for class and id, 16 code-length counts (one code
  // of length 2) and 1 symbol.
  w.U16(0xFFC4), w.U16(20), w.U8(0x00);
  w.U8(0), w.U8(1);
  for (int i = 0; i < 14; ++i) w.U8(0);
  w.U8(0);
  w.U16(0xFFC4), w.U16(20), w.U8(0x10);
  w.U8(0), w.U8(1);
  for (int i = 0; i < 14; ++i) w.U8(0);
  w.U8(0);
  // The SOS length is 8: 2 for the length, 1 for the component count, 2 for the component and its
  // tables, and 3 for the spectral and approximation bytes. Two data bytes follow, then EOI.
  w.U16(0xFFDA), w.U16(8), w.U8(1), w.U8(1), w.U8(0x00), w.U8(0), w.U8(63), w.U8(0);
  w.U8(0x00), w.U8(0x00);
  w.U16(0xFFD9);
  f.bytes = std::move(w.bytes());
  f.fields = Shifted(tiff.fields, tiff_at);
  f.fields.push_back({"APP1 length", length_at, 2, true});
  f.expected = tiff.expected;
  f.written = tiff.written;
  f.extension = ".jpg";
  return f;
}

namespace {

// The CRC is built one bit at a time. `0u - (crc & 1u)` is all ones when the low bit is set and
// zero otherwise, so the constant is XORed in only then. It starts from all ones and is inverted
// at the end.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG chunk: length, type, data, CRC of type and data.
void PngChunk(Writer& w, const std::string& type, const std::string& data) {
  // The length counts only the data; the CRC covers type and data but not the length.
  w.U32(data.size());
  w.Text(type);
  w.Append(data);
  w.U32(Crc32(type + data));
}

// Built with an explicit length of 6, so both NULs are kept; the constructor from a bare literal
// would stop at the first NUL.
const std::string kExifPrefix("Exif\0\0", 6);

}  // namespace

Fixture Png(const Fixture* tiff, bool after_image, bool exif_header) {
  Writer w(true);
  Fixture f;
  w.Text("\x89PNG\r\n\x1a\n");
  // IHDR: 1 x 1, 8-bit grey; IDAT: the filter byte and the pixel, stored by zlib.
  PngChunk(w, "IHDR", std::string("\0\0\0\1\0\0\0\1\x08\0\0\0\0", 13));
  const std::string image("\x78\x01\x01\x02\x00\xfd\xff\x00\x00\x00\x02\x00\x01", 13);
  // after_image puts eXIf after IDAT instead of before it.
  if (after_image) PngChunk(w, "IDAT", image);
  if (tiff != nullptr) {
    const std::string data = (exif_header ? kExifPrefix : std::string()) + tiff->bytes;
    const size_t length_at = w.Here();
    // The TIFF starts after the chunk's 4-byte length and 4-byte type, plus 6 with the prefix.
    // With eXIf right after the 8-byte signature and the 25-byte IHDR chunk, the length lies at 33
    // and the TIFF at 41.
    f.fields = Shifted(tiff->fields, length_at + 8 + (exif_header ? 6 : 0));
    f.fields.push_back({"eXIf length", length_at, 4, true});
    PngChunk(w, "eXIf", data);
    f.expected = tiff->expected;
    f.written = tiff->written;
  }
  if (!after_image) PngChunk(w, "IDAT", image);
  PngChunk(w, "IEND", "");
  f.bytes = std::move(w.bytes());
  f.extension = ".png";
  return f;
}

// The RIFF size is written as zero and patched at the end. VP8X, with its EXIF flag, is written
// only when a TIFF is given.
Fixture Webp(const Fixture* tiff, bool exif_header) {
  Writer w(false);
  Fixture f;
  // A lossless image of one pixel.
  const std::string vp8l("\x2f\x00\x00\x00\x10\x07\x10\x11\x11\x88\x88\xfe\x07", 13);
  w.Text("RIFF");
  w.U32(0);  // patched below
  w.Text("WEBP");
  if (tiff != nullptr) {
    w.Text("VP8X"), w.U32(10), w.U8(0x08), w.Zeros(3), w.Zeros(3), w.Zeros(3);  // EXIF flag; 1 x 1
  }
  // The 13-byte VP8L payload is odd, so one pad byte follows, which its size does not count.
  w.Text("VP8L"), w.U32(vp8l.size()), w.Append(vp8l), w.U8(0);  // padded to even
  if (tiff != nullptr) {
    const std::string data = (exif_header ? kExifPrefix : std::string()) + tiff->bytes;
    w.Text("EXIF");
    f.fields.push_back({"EXIF size", w.Here(), 4, false});
    w.U32(data.size());
    const std::vector<Field> inner = Shifted(tiff->fields, w.Here() + (exif_header ? 6 : 0));
    f.fields.insert(f.fields.end(), inner.begin(), inner.end());
    w.Append(data);
    if (data.size() % 2 != 0) w.U8(0);
    f.expected = tiff->expected;
    f.written = tiff->written;
  }
  // The RIFF size counts everything after the 8 bytes of "RIFF" and the size itself.
  w.Patch(4, w.Here() - 8, 4);
  f.fields.push_back({"RIFF size", 4, 4, false});
  f.bytes = std::move(w.bytes());
  f.extension = ".webp";
  return f;
}

Fixture Raf(const Fixture& jpeg) {
  Writer w(true);
  Fixture f;
  w.Text("FUJIFILMCCD-RAW 0201FF383501");
  std::string camera = "FIXTURE";
  camera.resize(32, '\0');
  w.Text(camera);
  w.Text("0100");
  w.Zeros(20);
  // The header runs to 0x94, where the JPEG starts: its offset and length at 84 and 88, the next
  // block's offset and length at 92 and 96 (after the JPEG padded to 4 bytes), the rest unused.
  const size_t offset_at = w.Here();
  const size_t jpeg_at = 0x94;
  // Rounds the JPEG's end plus 4 down to a multiple of 4, so at least one pad byte always follows:
  // an end of 449 or of 448 both give 452.
  const size_t next = (jpeg_at + jpeg.bytes.size() + 4) / 4 * 4;
  // The 16 here is the next block's length, matching the 16 zero bytes written below.
  w.U32(jpeg_at), w.U32(jpeg.bytes.size()), w.U32(next), w.U32(16);
  w.Zeros(jpeg_at - w.Here());
  w.Append(jpeg.bytes);
  w.Zeros(next - w.Here());
  w.Zeros(16);  // the next block: no raw data here
  f.bytes = std::move(w.bytes());
  // The JPEG's fields, which already include its TIFF's, are shifted again by the JPEG's place.
  f.fields = Shifted(jpeg.fields, jpeg_at);
  f.fields.push_back({"JPEG offset", offset_at, 4, true});
  f.fields.push_back({"JPEG length", offset_at + 4, 4, true});
  f.expected = jpeg.expected;
  f.written = jpeg.written;
  f.extension = ".raf";
  return f;
}

namespace {

// Opens a box at the writer's end; Close writes its size.
size_t OpenBox(Writer& w, const char* type) {
  // The size is left zero until CloseBox, which writes the distance from the box's start to the
  // writer's end. Inner boxes must therefore close before outer ones, and each box closes before
  // anything outside it is written.
  const size_t at = w.Here();
  w.U32(0), w.Text(std::string(type, 4));
  return at;
}
void CloseBox(Writer& w, size_t at) { w.Patch(at, w.Here() - at, 4); }

}  // namespace

// The moov box holds a uuid box with a 16-byte id, then CMT1 and CMT2, each a TIFF with its
// entries in IFD0. Only CMT2 carries the texts, and its fields are the ones registered. A 16-byte
// mdat follows moov, and expected is not set here.
Fixture Cr3(const Texts& texts) {
  Writer w(true);
  Fixture f;
  const size_t ftyp = OpenBox(w, "ftyp");
  w.Text("crx "), w.U32(1), w.Text("crx isom");
  CloseBox(w, ftyp);
  const size_t moov = OpenBox(w, "moov");
  const size_t uuid = OpenBox(w, "uuid");
  const uint8_t id[16] = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                          0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};
  for (uint8_t b : id) w.U8(b);
  const size_t cmt1 = OpenBox(w, "CMT1");
  w.Append(Tiff(TiffLayout{.texts = Texts{.date = "", .offset = ""}, .date_in_first_ifd = true}).bytes);
  CloseBox(w, cmt1);
  const size_t cmt2 = OpenBox(w, "CMT2");
  const Fixture exif = Tiff(TiffLayout{.texts = texts, .date_in_first_ifd = true});
  const size_t exif_at = w.Here();
  w.Append(exif.bytes);
  CloseBox(w, cmt2);
  CloseBox(w, uuid);
  CloseBox(w, moov);
  const size_t mdat = OpenBox(w, "mdat");
  w.Zeros(16);
  CloseBox(w, mdat);
  f.bytes = std::move(w.bytes());
  f.fields = Shifted(exif.fields, exif_at);
  f.fields.push_back({"moov size", moov, 4, true});
  f.fields.push_back({"uuid size", uuid, 4, true});
  f.fields.push_back({"CMT2 size", cmt2, 4, true});
  f.extension = ".cr3";
  f.written = texts;
  return f;
}

Fixture Heif(const HeifLayout& layout) {
  Writer w(true);
  Fixture f;
  const size_t ftyp = OpenBox(w, "ftyp");
  w.Text(layout.brand), w.U32(0), w.Text("mif1"), w.Text(layout.brand == "heic" ? "heic" : "miaf");
  CloseBox(w, ftyp);
  // The Exif item's TIFF is always big-endian, whatever the texts.
  const Fixture tiff = Tiff(TiffLayout{.big_endian = true, .texts = layout.texts});
  // Items: 1 the image, 2 its Exif, 3 (when asked) an Exif that describes no item, listed first.
  struct Item {
    uint32_t id;
    const char* type;
    std::string bytes;
    bool in_idat;
    size_t offset_at = 0, at = 0;
  };
  std::vector<Item> items;
  // The extra item is pushed first, so the order is 3, 1, 2 and items.back() is always item 2.
  if (!layout.stale_exif_date.empty()) {
    const Fixture stale = Tiff(TiffLayout{.big_endian = true, .texts = {.date = layout.stale_exif_date, .offset = ""}});
    // An Exif item starts with a 4-byte 6, the length of the "Exif\0\0" that follows, and then the
    // TIFF. The "TIFF header offset" field below points at that 6.
    items.push_back({3, "Exif", std::string("\0\0\0\6Exif\0\0", 10) + stale.bytes, false});
  }
  items.push_back({1, "hvc1", std::string(8, '\0'), false});  // coded bytes, none of them real
  items.push_back({2, "Exif", std::string("\0\0\0\6Exif\0\0", 10) + tiff.bytes, layout.in_idat});
  const size_t meta = OpenBox(w, "meta");
  w.U32(0);
  const size_t hdlr = OpenBox(w, "hdlr");
  w.U32(0), w.U32(0), w.Text("pict"), w.Zeros(12), w.U8(0);
  CloseBox(w, hdlr);
  const size_t pitm = OpenBox(w, "pitm");
  // pitm names item 1 as the primary item.
  w.U32(0), w.U16(1);
  CloseBox(w, pitm);
  const size_t iinf = OpenBox(w, "iinf");
  w.U32(0), w.U16(static_cast<uint32_t>(items.size()));
  for (const Item& item : items) {
    const size_t infe = OpenBox(w, "infe");
    // A version 2 infe: the item id, protection index 0, the type and an empty name.
    w.U8(2), w.U8(0), w.U16(0), w.U16(item.id), w.U16(0), w.Text(item.type), w.U8(0);
    CloseBox(w, infe);
  }
  CloseBox(w, iinf);
  const size_t iref = OpenBox(w, "iref");  // the Exif item 2 describes the image 1
  w.U32(0);
  const size_t cdsc = OpenBox(w, "cdsc");
  // One reference, from item 2 to item 1; item 3 describes nothing.
  w.U16(2), w.U16(1), w.U16(1);
  CloseBox(w, cdsc);
  CloseBox(w, iref);
  const size_t iloc = OpenBox(w, "iloc");
  w.U8(1), w.U8(0), w.U16(0);  // version 1
  w.U8(0x44), w.U8(0x00);      // offsets and lengths of 4 bytes, no base offset, no index
  w.U16(static_cast<uint32_t>(items.size()));
  for (Item& item : items) {
    // Per item: the id, the construction method (1 for idat, 0 for a file offset), data reference
    // 0 and one extent. The extent offset is a placeholder patched once the bytes are placed.
    w.U16(item.id), w.U16(item.in_idat ? 1 : 0), w.U16(0), w.U16(1);
    item.offset_at = w.Here();
    w.U32(0), w.U32(item.bytes.size());
  }
  CloseBox(w, iloc);
  if (layout.in_idat) {
    const size_t idat = OpenBox(w, "idat");
    for (Item& item : items) {
      // Only item 2 can be in idat, so its offset is 0, the start of idat's data.
      if (item.in_idat) item.at = w.Here(), w.Patch(item.offset_at, 0, 4), w.Append(item.bytes);
    }
    CloseBox(w, idat);
  }
  CloseBox(w, meta);
  // A 64-bit mdat has size 1, then its type, then an 8-byte size patched at mdat + 8 once the end
  // is known.
  size_t mdat = w.Here();
  if (layout.large_mdat) {
    w.U32(1), w.Text("mdat"), w.U64(0);
  } else {
    mdat = OpenBox(w, "mdat");
  }
  for (Item& item : items) {
    // Items outside idat get absolute file offsets.
    if (!item.in_idat) item.at = w.Here(), w.Patch(item.offset_at, w.Here(), 4), w.Append(item.bytes);
  }
  if (layout.large_mdat) {
    w.Patch(mdat + 8, w.Here() - mdat, 8);
  } else if (!layout.mdat_to_end) {
    CloseBox(w, mdat);
  }
  const Item& exif = items.back();
  f.bytes = std::move(w.bytes());
  // The TIFF lies 10 bytes into the item, after the 4-byte value and the 6-byte prefix.
  f.fields = Shifted(tiff.fields, exif.at + 10);
  f.fields.push_back({"meta size", meta, 4, true});
  f.fields.push_back({"iloc size", iloc, 4, true});
  f.fields.push_back({"Exif extent offset", exif.offset_at, 4, true});
  f.fields.push_back({"Exif extent length", exif.offset_at + 4, 4, true});
  f.fields.push_back({"TIFF header offset", exif.at, 4, true});
  f.extension = layout.brand == "avif" ? ".avif" : ".heic";
  f.written = layout.texts;
  return f;
}

// Fixed-width text, with "-" for no date, so tests compare whole answers as strings.
std::string DateText(const std::optional<DateTaken>& d) {
  if (!d) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", static_cast<int>(d->year), static_cast<int>(d->month),
                static_cast<int>(d->day), static_cast<int>(d->hour), static_cast<int>(d->minute),
                static_cast<int>(d->second));
  return text;
}

// Prints the sign and then the magnitude's hours and minutes: -480 gives "-08:00", 210 gives
// "+03:30" and 0 gives "+00:00"; "-" means no offset.
std::string OffsetText(const std::optional<DateTaken>& d) {
  if (!d || !d->has_offset) return "-";
  char text[16];
  const int32_t m = d->offset_minutes < 0 ? -d->offset_minutes : d->offset_minutes;
  std::snprintf(text, sizeof text, "%c%02d:%02d", d->offset_minutes < 0 ? '-' : '+', static_cast<int>(m / 60),
                static_cast<int>(m % 60));
  return text;
}

}  // namespace pf::taken::fixtures
