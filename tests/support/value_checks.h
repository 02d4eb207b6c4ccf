// What every answer of ContentGetValueW must look like, whatever it was asked: shared by the
// bad-input sweep and the value fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "persianfields.h"

namespace pf {

// The type a successful value call of `index` under `flags` must return.
inline int32_t ReturnedType(int32_t index, int32_t flags) {
  if (flags & PassThrough) return NumericFloat;
  // clang-format off
  static const int32_t kTypes[FieldCount] = {
      WideString, Numeric64, Date,    Time,         Date,    Time,         Date,           Time,
      Numeric32,  WideString, Boolean, Boolean,             Boolean, Boolean,      Boolean,        Boolean,
      Boolean,    WideString, NumericFloat, MultipleChoice, Numeric32, WideString, Numeric32,      Numeric32,
      Numeric32,  Boolean};
  // clang-format on
  return kTypes[index];
}

// Checks one value call's answer against the buffer it was given; returns "" when it is sound.
inline std::string CheckValueAnswer(int32_t index, int32_t flags, int32_t capacity, int32_t result,
                                    const std::vector<unsigned char>& buffer, const std::vector<unsigned char>& given,
                                    size_t real) {
  static const std::set<int32_t> kCodes = {Numeric32, Numeric64, NumericFloat, Date, Time, Boolean,
                                           MultipleChoice, WideString, ResultDelayed, ResultNoSuchField,
                                           ResultFileError, ResultOnDemand};
  if (!kCodes.count(result)) return "undocumented result " + std::to_string(result);
  for (size_t i = real; i < buffer.size(); ++i)
    if (buffer[i] != given[i]) return "guard byte " + std::to_string(i - real) + " changed";
  if (result <= 0) {
    if (buffer != given) return "result code " + std::to_string(result) + " with a written buffer";
    return "";
  }
  if (index < 0 || index >= FieldCount) return "a value for a field that does not exist";
  if ((flags & PassThrough) && index != 1) return "PassThrough accepted by field " + std::to_string(index);
  if (result != ReturnedType(index, flags)) return "type " + std::to_string(result) + " for field " + std::to_string(index);
  const bool text = result == MultipleChoice || result == WideString || (flags & PassThrough);
  if (!text) return "";
  // Text from byte 0 (from byte 8 behind a pass-through float) ends inside the capacity, and the
  // bytes after its terminator keep their old contents.
  const size_t start = (flags & PassThrough) ? 8 : 0;
  const size_t step = result == MultipleChoice ? 1 : 2;
  size_t end = start;
  while (end + step <= real && !(buffer[end] == 0 && (step == 1 || buffer[end + 1] == 0))) end += step;
  if (end + step > real) {
    // No terminator inside the capacity: allowed only when no text was written at all.
    for (size_t i = start; i < real; ++i)
      if (buffer[i] != given[i]) return "text without a terminator inside capacity " + std::to_string(capacity);
    return "";
  }
  for (size_t i = end + step; i < real; ++i)
    if (buffer[i] != given[i]) return "byte " + std::to_string(i) + " after the terminator changed";
  return "";
}

}  // namespace pf
