// The extensions of the formats the reader tells by content (date_taken.cpp): JPEG, the ISO base
// media files (HEIC, HEIF, AVIF) and the TIFF-based raws.
#include "taken/photo_formats.h"

namespace pf::taken {

namespace {

constexpr const char* kExtensions[] = {"jpg", "jpeg", "jpe", "heic", "heif", "hif", "avif", "tif", "tiff",
                                       "cr2", "cr3", "nef", "nrw", "arw", "sr2", "srf", "dng", "orf",
                                       "rw2", "raf", "pef", "srw", "rwl", "3fr", "iiq", "erf",
                                       "kdc", "dcr"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsPhotoName(const char* name, size_t bytes) {
  size_t dot = bytes;
  while (dot > 0 && name[dot - 1] != '.' && name[dot - 1] != '/') --dot;
  if (dot == 0 || name[dot - 1] != '.') return false;
  const size_t length = bytes - dot;
  for (const char* extension : kExtensions) {
    size_t i = 0;
    while (i < length && extension[i] != 0 && Lower(name[dot + i]) == extension[i]) ++i;
    if (i == length && extension[i] == 0) return true;
  }
  return false;
}

}  // namespace pf::taken
