#include "windows/device_names.h"

#include <cstddef>

namespace pf::windows {

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// True when the `length` units at `text` are `word` (upper-case ASCII) without regard to case.
bool EqualsWord(const char16_t* text, size_t length, const char* word) {
  size_t i = 0;
  for (; i < length; ++i) {
    if (word[i] == 0 || UpperAscii(text[i]) != static_cast<char16_t>(word[i])) return false;
  }
  return word[i] == 0;
}

// The digits that follow COM and LPT: 0 to 9, and the superscripts one, two and three, which
// Windows folds to 1, 2 and 3.
bool IsPortDigit(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3'; }

bool IsDeviceWord(const char16_t* name, size_t length) {
  if (length == 3) {
    return EqualsWord(name, 3, "CON") || EqualsWord(name, 3, "PRN") || EqualsWord(name, 3, "AUX") ||
           EqualsWord(name, 3, "NUL");
  }
  if (length == 4) return (EqualsWord(name, 3, "COM") || EqualsWord(name, 3, "LPT")) && IsPortDigit(name[3]);
  return EqualsWord(name, length, "CONIN$") || EqualsWord(name, length, "CONOUT$");
}

// A last component that Windows maps to a device: the device word, then nothing but spaces before
// the end, a dot (an extension, or dots) or a colon.
bool IsDeviceComponent(const char16_t* name) {
  size_t stem = 0;
  while (name[stem] != 0 && name[stem] != u'.' && name[stem] != u':') ++stem;
  size_t word = stem;
  while (word > 0 && name[word - 1] == u' ') --word;
  return IsDeviceWord(name, word);
}

// The first component after a "\\?\" prefix, and what follows it, decide whether the path can
// name a file: "C:\", "UNC\server\share" and "Volume{...}\" can; anything else is an object of the
// system's namespace (GLOBALROOT, a device, a pipe) or a volume itself.
bool LongPathNamesFile(const char16_t* rest) {
  const bool drive = ((rest[0] >= u'A' && rest[0] <= u'Z') || (rest[0] >= u'a' && rest[0] <= u'z')) && rest[1] == u':';
  if (drive) return rest[2] == u'\\';
  size_t first = 0;
  while (rest[first] != 0 && rest[first] != u'\\') ++first;
  if (rest[first] != u'\\' || rest[first + 1] == 0) return false;
  if (EqualsWord(rest, first, "UNC")) return true;
  return first > 8 && EqualsWord(rest, 7, "VOLUME{") && rest[first - 1] == u'}';
}

}  // namespace

bool NamesDevice(const char16_t* path) {
  if (path == nullptr) return false;
  // "\??\": the system's own namespace, taken as it is.
  if (IsSeparator(path[0]) && path[1] == u'?' && path[2] == u'?' && IsSeparator(path[3])) return true;
  if (IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == u'.' || path[2] == u'?') &&
      (IsSeparator(path[3]) || path[3] == 0)) {
    // Only "\\?\" with backslashes is the long-path prefix; "\\.\", "//./", "//?/" and the bare
    // "\\." are the device namespace.
    const bool long_path = path[0] == u'\\' && path[1] == u'\\' && path[2] == u'?' && path[3] == u'\\';
    return !long_path || !LongPathNamesFile(path + 4);
  }
  const char16_t* last = path;
  for (const char16_t* p = path; *p != 0; ++p) {
    if (IsSeparator(*p) || (*p == u':' && p == path + 1)) last = p + 1;
  }
  return IsDeviceComponent(last);
}

}  // namespace pf::windows
