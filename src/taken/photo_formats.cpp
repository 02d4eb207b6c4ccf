#include "taken/photo_formats.h"

#include <cstring>

namespace pf::taken {

namespace {

// Lower case, without the dot. Every format the reader tells by its content has its names here.
constexpr const char* kPhotoExtensions[] = {
    "jpg", "jpeg", "jpe", "jfif",                        // JPEG
    "tif", "tiff",                                       // TIFF
    "cr2", "nef", "nrw", "arw", "sr2", "srf", "srw",     // TIFF-based raws
    "dng", "pef", "3fr", "erf", "kdc", "dcr",
    "orf", "rw2", "rwl",                                 // TIFF with the magics of ORF and RW2
    "raf",                                               // RAF, an embedded JPEG
    "cr3", "heic", "heif", "hif", "avif",                // ISO base media boxes
    "png",                                               // the eXIf chunk
    "webp",                                              // RIFF's EXIF chunk
};
constexpr size_t kLongestExtension = 4;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsPhotoName(const char* name, size_t bytes) {
  if (name == nullptr) return false;
  size_t dot = bytes;
  while (dot > 0 && name[dot - 1] != '.' && name[dot - 1] != '/') --dot;
  if (dot == 0 || name[dot - 1] != '.') return false;
  const size_t length = bytes - dot;
  if (length == 0 || length > kLongestExtension) return false;
  char lower[kLongestExtension];
  for (size_t i = 0; i < length; ++i) lower[i] = LowerAscii(name[dot + i]);
  for (const char* extension : kPhotoExtensions) {
    if (std::strlen(extension) == length && std::memcmp(extension, lower, length) == 0) return true;
  }
  return false;
}

}  // namespace pf::taken
