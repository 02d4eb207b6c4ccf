// One question of field 25 about a file, as every step asks it: the probes and the search
// (raw_companion.cpp), the kept listings (snapshot_cache.h) and a snapshot (folder_snapshot.h).
#pragma once

#include <cstddef>

namespace pf {

// The spellings in which the probes look a name up: upper case for ".JPG", lower case for
// ".jpg", both for mixed case (the case of the file's own extension).
struct ProbeSpellings {
  bool upper;
  bool lower;
};

// The path up to the dot of its extension, split into the folder and the stem as the folder's
// search splits it, and the stem's last component as the JPEG case passes the stem alone over.
struct TwinQuestion {
  const char16_t* path;
  size_t folder_length;  // the folder, its last separator included; 0 for a bare name
  size_t dot;            // the stem ends here
  const char16_t* component;  // the stem's last component, after either separator
  size_t component_length;
  bool jpeg;  // the JPEG case (a raw twin wanted); else the raw case
  ProbeSpellings spellings;

  // The stem as the folder's search takes it: after the folder text.
  const char16_t* stem() const { return path + folder_length; }
  size_t stem_length() const { return dot - folder_length; }
};

}  // namespace pf
