// Folder snapshots for field 25; see folder_snapshot.h for what they hold and why the answers
// stay right.
#include "twin/folder_snapshot.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "twin/block_array.h"
#include "twin/photo_names.h"

namespace pf {

namespace {

// Units folded by `fold` and written as bytes (name_bytes.h), with room for one more unit; empty
// when no name can be that long.
class QueryText {
 public:
  QueryText(const char16_t* units, size_t length, char16_t (*fold)(char16_t)) {
    if (length >= platform::kMaxNameUnits - 1) {
      length_ = kTooLong;
      return;
    }
    for (size_t i = 0; i < length; ++i) length_ += EncodeUnit(fold(units[i]), bytes_ + length_);
  }
  bool too_long() const { return length_ == kTooLong; }
  ByteText view() const { return {bytes_, length_}; }
  // The text and a dot: the start of every name that a search of "stem.*" matches besides the
  // stem.
  ByteText WithDot() {
    bytes_[length_] = '.';
    return {bytes_, length_ + 1};
  }

 private:
  static constexpr size_t kTooLong = ~size_t{0};
  uint8_t bytes_[platform::kMaxNameUnits * kBytesPerUnit];
  size_t length_ = 0;
};

}  // namespace

// The offsets of the records that the stem sets take, gathered while the listing runs (the sets
// are then made at their sizes) or while one name is added.
struct FolderSnapshot::Builder {
  FolderSnapshot* snapshot;
  BlockArray<uint32_t> jpeg_stems, raw_stems;
};

namespace {

// Appends a record of `length` folded units, followed, when `second` is given, by a second text of
// `second_length` units folded by ASCII letters only. Its offset in `offset`; false when memory
// runs short or the texts outgrow the offsets of the stem sets.
bool AppendRecord(BlockArray<uint8_t>& texts, const char16_t* folded, size_t length, const char16_t* second,
                  size_t second_length, uint32_t* offset) {
  const size_t start = texts.size();
  const size_t most = 2 * kMaxRecordHeader + (length + second_length) * kBytesPerUnit;
  if (start > StemSet::kMaxOffset || !texts.Reserve(start + most)) return false;
  uint8_t* const base = texts.data() + start;
  // The text first, after room for the longest header, then moved up to its header.
  uint8_t* at = base + kMaxRecordHeader;
  for (size_t i = 0; i < length; ++i) at += EncodeUnit(folded[i], at);
  const size_t bytes = static_cast<size_t>(at - (base + kMaxRecordHeader));
  const size_t header = WriteRecordHeader(bytes, second != nullptr, base);
  std::memmove(base + header, base + kMaxRecordHeader, bytes);
  at = base + header + bytes;
  if (second != nullptr) {
    uint8_t* const text = at + kMaxRecordHeader;
    uint8_t* end = text;
    for (size_t i = 0; i < second_length; ++i) end += EncodeUnit(FoldAscii(second[i]), end);
    const size_t second_bytes = static_cast<size_t>(end - text);
    const size_t second_header = WriteRecordHeader(second_bytes, false, at);
    std::memmove(at + second_header, text, second_bytes);
    at += second_header + second_bytes;
  }
  texts.Grow(static_cast<size_t>(at - base));
  *offset = static_cast<uint32_t>(start);
  return true;
}

}  // namespace

bool FolderSnapshot::AddMatchName(Builder* builder, const char16_t* units, size_t length,
                                  const platform::ListedName& entry, bool raw) {
  BlockArray<uint8_t>& texts = texts_;
  if (length >= platform::kMaxNameUnits) return false;  // no search yields it: not a listing to trust
  char16_t folded[platform::kMaxNameUnits];
  for (size_t i = 0; i < length; ++i) folded[i] = platform::FoldNameUnit(units[i]);
  const Ending ending = LookupEnding(folded, length);
  uint32_t offset = 0;
  if (ending == Ending::kJpeg) {
    if (!AppendRecord(texts, folded, length - kExtensionUnits, nullptr, 0, &offset) ||
        !builder->jpeg_stems.Push(offset))
      return false;
  }
  if (ending != Ending::kRaw && !raw) return true;  // nothing a question asks about
  // The stem-alone rule compares the entry's own name, ASCII letters folded: kept apart only when
  // this record says something else.
  bool same = raw && length == entry.name_length;
  for (size_t i = 0; same && i < length; ++i) same = FoldAscii(entry.name[i]) == folded[i];
  const bool second = raw && !same;
  if (!AppendRecord(texts, folded, length, second ? entry.name : nullptr, entry.name_length, &offset)) return false;
  return (ending != Ending::kRaw || builder->raw_stems.Push(offset)) && (!raw || raw_names_.Push(offset));
}

bool FolderSnapshot::AddEntry(Builder* builder, const platform::ListedName& entry) {
  if ((indexes_ & kPairIndex) != 0 && !AddPairName(entry.name, entry.name_length)) return false;
  if ((indexes_ & kTwinIndex) == 0) return true;
  const bool raw = LastExtensionIsRaw(entry.name, entry.name_length);
  return AddMatchName(builder, entry.name, entry.name_length, entry, raw) &&
         (entry.short_length == 0 || AddMatchName(builder, entry.short_name, entry.short_length, entry, raw));
}

namespace {

// The byte after a pair record's stem and its zero: the kind, then the order in its list.
constexpr uint8_t kPairJpegByte = 0x01;
constexpr uint8_t kPairRawByte = 0x40;
static_assert(kPairJpegByte + kPairJpegCount <= kPairRawByte && kPairRawByte + kPairRawCount <= 0x100);

uint8_t PairByte(PairExtension extension) {
  return static_cast<uint8_t>((extension.kind == PairKind::kJpeg ? kPairJpegByte : kPairRawByte) + extension.order);
}

// Units written by EncodeUnit, read back; `out` has room for every unit.
size_t DecodeUnits(const uint8_t* bytes, size_t length, char16_t* out) {
  size_t units = 0;
  for (size_t i = 0; i < length; ++units) {
    const uint8_t b = bytes[i];
    if (b < 0x80) {
      out[units] = b;
      i += 1;
    } else if (b < 0xE0) {
      out[units] = static_cast<char16_t>(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
      i += 2;
    } else {
      out[units] = static_cast<char16_t>(((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F));
      i += 3;
    }
  }
  return units;
}

}  // namespace

// A name with an extension of today's list: its record (the folded stem, a zero, its kind and
// order, its own units) among the pair names, unsorted. Other names cost nothing.
bool FolderSnapshot::AddPairName(const char16_t* name, size_t length) {
  const size_t dot = PairDot(name, length);
  if (dot == length || length >= platform::kMaxNameUnits) return true;  // no pair's name: asked of no one
  const PairExtension extension = PairExtensionOf(name + dot, length - dot);
  if (extension.kind == PairKind::kNeither) return true;
  const size_t start = texts_.size();
  const size_t most = kMaxRecordHeader + (dot + length) * kBytesPerUnit + 2;
  if (start > StemSet::kMaxOffset || !texts_.Reserve(start + most)) return false;
  uint8_t* const base = texts_.data() + start;
  uint8_t* at = base + kMaxRecordHeader;
  for (size_t i = 0; i < dot; ++i) at += EncodeUnit(platform::FoldNameUnit(name[i]), at);
  *at++ = 0;
  *at++ = PairByte(extension);
  for (size_t i = 0; i < length; ++i) at += EncodeUnit(name[i], at);
  const size_t bytes = static_cast<size_t>(at - (base + kMaxRecordHeader));
  const size_t header = WriteRecordHeader(bytes, false, base);
  std::memmove(base + header, base + kMaxRecordHeader, bytes);
  texts_.Grow(header + bytes);
  return pair_names_.Push(static_cast<uint32_t>(start));
}

bool FolderSnapshot::FindPairPartner(const char16_t* stem, size_t stem_length, PairKind wanted,
                                     PairPartner* out) const {
  out->found = false;
  out->length = 0;
  out->units[0] = 0;
  if (stem_length >= platform::kMaxNameUnits || wanted == PairKind::kNeither) return false;
  uint8_t key[platform::kMaxNameUnits * kBytesPerUnit + 2];
  size_t key_length = 0;
  for (size_t i = 0; i < stem_length; ++i) key_length += EncodeUnit(platform::FoldNameUnit(stem[i]), key + key_length);
  key[key_length++] = 0;
  const uint8_t first = wanted == PairKind::kJpeg ? kPairJpegByte : kPairRawByte;
  const uint8_t end = static_cast<uint8_t>(first + (wanted == PairKind::kJpeg ? kPairJpegCount : kPairRawCount));
  key[key_length] = first;
  const uint8_t* texts = texts_.data();
  const uint32_t* const begin = pair_names_.data();
  const uint32_t* const last = begin + pair_names_.size();
  const uint32_t* it = std::lower_bound(begin, last, ByteText{key, key_length + 1},
                                        [texts](uint32_t record, const ByteText& text) { return ReadRecord(texts, record) < text; });
  if (it == last) return false;
  const ByteText record = ReadRecord(texts, *it);
  if (!record.StartsWith(ByteText{key, key_length}) || record.length <= key_length ||
      record.bytes[key_length] < first || record.bytes[key_length] >= end)
    return false;
  out->length = DecodeUnits(record.bytes + key_length + 1, record.length - key_length - 1, out->units);
  out->units[out->length] = 0;
  out->found = true;
  return true;
}

bool FolderSnapshot::Receive(void* context, const platform::ListedName& entry) {
  auto* builder = static_cast<Builder*>(context);
  return builder->snapshot->AddEntry(builder, entry);
}

SnapshotRef FolderSnapshot::Take(const char16_t* folder, size_t length, platform::FolderWatch* watch,
                                 uint8_t indexes) {
  void* block = platform::AllocateBlock(sizeof(FolderSnapshot));
  if (block == nullptr) return {};
  auto* made = new (block) FolderSnapshot();  // placed in the block: no allocation
  SnapshotRef snapshot(made);                 // freed with it on every early return
  made->indexes_ = indexes;
  Builder builder{made, {}, {}};
  if (!platform::ListFolder(folder, length, &made->stamp_, watch, &FolderSnapshot::Receive, &builder)) return {};
  // From here on the watch is the caller's; every early return below hands back an empty listing
  // with it, and the caller ends it.
  // Blocks of the exact sizes: a kept snapshot holds nothing it does not use.
  if (!made->texts_.ShrinkToFit() || !made->raw_names_.ShrinkToFit() || !made->pair_names_.ShrinkToFit()) return {};
  if (!made->jpeg_stems_.Reserve(builder.jpeg_stems.size()) || !made->raw_stems_.Reserve(builder.raw_stems.size()))
    return {};
  const uint8_t* texts = made->texts_.data();
  for (size_t i = 0; i < builder.jpeg_stems.size(); ++i) made->jpeg_stems_.Insert(texts, builder.jpeg_stems.data()[i]);
  for (size_t i = 0; i < builder.raw_stems.size(); ++i) made->raw_stems_.Insert(texts, builder.raw_stems.data()[i]);
  uint32_t* const names = made->raw_names_.data();
  std::sort(names, names + made->raw_names_.size(),
            [texts](uint32_t a, uint32_t b) { return ReadRecord(texts, a) < ReadRecord(texts, b); });
  uint32_t* const pairs = made->pair_names_.data();
  std::sort(pairs, pairs + made->pair_names_.size(),
            [texts](uint32_t a, uint32_t b) { return ReadRecord(texts, a) < ReadRecord(texts, b); });
  return snapshot;
}

bool FolderSnapshot::AddName(const char16_t* name, size_t length) {
  Builder builder{this, {}, {}};
  const size_t raw_before = raw_names_.size();
  const size_t pairs_before = pair_names_.size();
  if (!AddEntry(&builder, platform::ListedName{name, length, name, 0})) return false;
  // The texts may have moved: offsets only from here on.
  const uint8_t* texts = texts_.data();
  for (size_t i = 0; i < builder.jpeg_stems.size(); ++i) {
    if (!jpeg_stems_.Add(texts, builder.jpeg_stems.data()[i])) return false;
  }
  for (size_t i = 0; i < builder.raw_stems.size(); ++i) {
    if (!raw_stems_.Add(texts, builder.raw_stems.data()[i])) return false;
  }
  // Each new raw name and pair name moved down to its place among the sorted ones.
  for (BlockArray<uint32_t>* sorted : {&raw_names_, &pair_names_}) {
    uint32_t* const names = sorted->data();
    for (size_t i = sorted == &raw_names_ ? raw_before : pairs_before; i < sorted->size(); ++i) {
      const uint32_t added = names[i];
      uint32_t* const at = std::upper_bound(names, names + i, ReadRecord(texts, added), [texts](const ByteText& text, uint32_t b) {
        return text < ReadRecord(texts, b);
      });
      std::memmove(at + 1, at, static_cast<size_t>(names + i - at) * sizeof(uint32_t));
      *at = added;
    }
  }
  return true;
}

FolderSnapshot::~FolderSnapshot() = default;

// The body of the counted owner (SnapshotRef, and a kept listing's reference): the last reference
// destroys the snapshot in the block it was placed in, then the block's owner gives it back.
void FolderSnapshot::Release() const {
  if (references_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const platform::OwnedBlock block(const_cast<FolderSnapshot*>(this));
  this->~FolderSnapshot();
}

size_t FolderSnapshot::bytes() const {
  return sizeof(FolderSnapshot) + texts_.capacity() + jpeg_stems_.bytes() + raw_stems_.bytes() +
         (raw_names_.capacity() + pair_names_.capacity()) * sizeof(uint32_t);
}

ByteText FolderSnapshot::SecondOrSelf(uint32_t record) const {
  bool second = false;
  const ByteText text = ReadRecord(texts_.data(), record, &second);
  return second ? SecondText(text) : text;
}

bool FolderSnapshot::HasRawCompanion(const char16_t* stem, size_t stem_length, const char16_t* component,
                                     size_t component_length) const {
  QueryText folded(stem, stem_length, platform::FoldNameUnit);
  if (folded.too_long()) return false;
  // A lookup of stem + a raw extension: the names that the probes find.
  if (raw_stems_.Contains(texts_.data(), folded.view())) return true;
  // The search: a raw name that is the stem alone or starts with the stem and a dot, unless it
  // is the stem alone as the JPEG case passes it over (IsStemAlone, on the entry's own name).
  const QueryText alone_rule(component, component_length, FoldAscii);
  if (alone_rule.too_long()) return false;
  const uint8_t* texts = texts_.data();
  const auto before = [texts](uint32_t record, const ByteText& text) { return ReadRecord(texts, record) < text; };
  const uint32_t* const begin = raw_names_.data();
  const uint32_t* const end = begin + raw_names_.size();
  const ByteText alone = folded.view();
  for (const uint32_t* it = std::lower_bound(begin, end, alone, before); it != end && ReadRecord(texts, *it) == alone;
       ++it) {
    if (!(SecondOrSelf(*it) == alone_rule.view())) return true;
  }
  const ByteText dotted = folded.WithDot();
  for (const uint32_t* it = std::lower_bound(begin, end, dotted, before);
       it != end && ReadRecord(texts, *it).StartsWith(dotted); ++it) {
    if (!(SecondOrSelf(*it) == alone_rule.view())) return true;
  }
  return false;
}

bool FolderSnapshot::HasJpegCompanion(const char16_t* stem, size_t stem_length) const {
  const QueryText folded(stem, stem_length, platform::FoldNameUnit);
  return !folded.too_long() && jpeg_stems_.Contains(texts_.data(), folded.view());
}

}  // namespace pf
