#include <cstdio>
#include <cstdlib>

#include "calendar/gregorian.h"
#include "fields/random.h"
#include "test_support.h"

namespace pf::test {

std::u16string U16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp;
    size_t n;
    if (c < 0x80) cp = c, n = 1;
    else if (c < 0xE0) cp = c & 0x1F, n = 2;
    else if (c < 0xF0) cp = c & 0x0F, n = 3;
    else cp = c & 0x07, n = 4;
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string U8(const std::u16string& utf16) {
  std::string out;
  for (size_t i = 0; i < utf16.size(); ++i) {
    uint32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string PluginPath() { return host::ProgramFolder() + host::PluginFileName(); }

const host::PluginApi& Plugin() {
  static host::PluginLibrary* library = [] {
    auto* lib = new host::PluginLibrary;
    std::string error;
    if (!lib->Load(PluginPath(), &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return lib;
  }();
  return library->api();
}

uint64_t UtcTicks(int year, int month, int day, int hour, int minute, int second, int ms) {
  const int64_t days = DaysFromCivil(year, month, day) + 134774;  // since 1601-01-01
  const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return static_cast<uint64_t>(seconds * 10'000'000 + ms * 10'000LL);
}

// The first output fixes bits 16..30 of the state, so 2^17 candidate states remain.
bool AreConsecutiveDraws(const std::vector<int32_t>& draws) {
  if (draws.size() < 2) return true;
  for (uint32_t high = 0; high < 2; ++high) {
    for (uint32_t low = 0; low < 0x10000; ++low) {
      uint32_t state = (high << 31) | (static_cast<uint32_t>(draws[0]) << 16) | low;
      bool all = true;
      for (size_t i = 1; i < draws.size() && all; ++i) all = RandomOutput(state = StepRandomState(state)) == draws[i];
      if (all) return true;
    }
  }
  return false;
}

}  // namespace pf::test
