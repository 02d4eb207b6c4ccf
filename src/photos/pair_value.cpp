// Fields 7 and 8 from today's pairs of the twin room (twin/photo_pair.h): answered at once from
// the kept listing of the file's folder, never delayed, for the file's own entry only.
#include "photos/pair_value.h"

#include "fields/text_copy.h"
#include "persianfields.h"
#include "photos/catalogue.h"
#include "platform/platform.h"
#include "twin/photo_pair.h"

namespace pf::photos {

namespace {

// The words of field 7, in the order of kRawPairUnits.
const char* RawPairWord(PairPresence presence) {
  switch (presence) {
    case PairPresence::kJpegAndRaw: return "JPEG and raw";
    case PairPresence::kJpegOnly: return "JPEG only";
    case PairPresence::kRawOnly: return "raw only";
    case PairPresence::kUnknown: break;
  }
  return nullptr;
}

}  // namespace

int32_t PairFieldValue(const char16_t* path, size_t length, int32_t index, void* value, int32_t capacity) {
  // The minimum of each layout first: a value that cannot be written is not asked for.
  if (capacity < (index == kRawPair ? 1 : 2)) return ResultFileError;
  // A name beside which a pair lies is no answer for a file that is not there.
  EntryInfo entry;
  if (!platform::FindEntry(path, &entry)) return ResultFileError;
  const PhotoPairAnswer answer = AskPhotoPair(PhotoPairQuestion{path, length});
  const char* const word = RawPairWord(answer.presence);
  if (word == nullptr) return ResultFileError;  // neither a JPEG nor a raw file, or not to be told
  if (index == kRawPair) {
    CopyNarrowBounded(static_cast<char*>(value), word, NarrowCountForBytes(capacity));
    return MultipleChoice;
  }
  if (answer.partner_length == 0) return ResultFileError;  // no other file to name
  CopyWideBounded(value, answer.partner, WideCountForBytes(capacity));
  return WideString;
}

}  // namespace pf::photos
