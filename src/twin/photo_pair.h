// Today's photo pairs: for a file, whether it is a JPEG or a camera raw file by today's list
// (pair_names.h), whether the other file of its pair lies beside it, and that file's name. The
// desktop's pair column and the photo plug-in's fields `rawpair` and `pairname` ask it; field 25
// (raw_companion.h) keeps its own list, rule and answers. Names only: no file is opened or read.
//
// Rules (tests/twin/photo_pair_test.cpp unless named otherwise)
//  1. A name is a JPEG (.jpg, .jpeg) or a raw file (each extension of kPairRawExtensions) by the
//     extension of the name itself, ASCII letters without regard to case; a dot in a folder's name,
//     a name whose only dot is its first unit, or any other extension is neither (kNeither, the
//     answer kUnknown). (PhotoPair.Answers: the rows NoExtension... and OtherExtension...)
//  2. Its pair is a name of the other kind with the same stem, by the folder's letter-case rule
//     (platform::FoldNameUnit, as field 25's lookups); files and folders alike, as a listing shows
//     them. (PhotoPair.Answers)
//  3. The other file's name is the first of its kind in the order of today's list (.jpg before
//     .jpeg; CR2, CR3, ... RAW), then of its UTF-16 units (two spellings on a file system that keeps
//     both), as the folder spells it. (PhotoPair.Answers: the rows Several...)
//  4. The answer is the folder's at the time of the call: a folder is listed once and its listing
//     kept and kept right by the kept listings of field 25 (snapshot_cache.h, whose rules hold for
//     these answers too, rule 18 there); a name added is seen at the next call, a name removed too.
//     (PhotoPair.ChangesShowAtTheNextCall, PhotoPair.AFolderIsListedOnce)
//  5. A folder that cannot be stamped or listed, or a bare name, is searched ("stem.*") instead,
//     with the same rules. (PhotoPair.BareNameIsSearched)
//  6. Field 25's answers stay as they were for the same files, whichever is asked first in a
//     process. (PhotoPair.Field25AnswersAsBefore)
#pragma once

#include <cstddef>

#include "twin/pair_names.h"
#include "platform/platform.h"

namespace pf {

// The question: a path (`length` units before its terminator, however many) of an entry that the
// caller has found.
struct PhotoPairQuestion {
  const char16_t* path;
  size_t length;
};

// clang-format off
enum class PairPresence {
  kUnknown,     // neither a JPEG nor a raw file by today's list, or it cannot be told
  kJpegAndRaw,  // the file and the other of its pair are there
  kJpegOnly,    // a JPEG without its raw file
  kRawOnly,     // a raw file without its JPEG
};
// clang-format on

struct PhotoPairAnswer {
  PairKind kind;  // the asked file's own
  PairPresence presence;
  size_t partner_length;                      // 0 without a pair
  char16_t partner[platform::kMaxNameUnits];  // the other file's name (no folder), terminated
};

PhotoPairAnswer AskPhotoPair(const PhotoPairQuestion& question);

}  // namespace pf
