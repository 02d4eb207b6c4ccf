// JSON text of the values `show --json` writes (RFC 8259): strings escaped so that every line is
// valid JSON whatever bytes a name or a plug-in's text holds, and numbers as JSON numbers.
#pragma once

#include <string>
#include <string_view>

#include "value_text.h"

namespace pf::host {

// A JSON string of UTF-8 bytes: '"' and '\' escaped, control characters as \n, \t, ... or \u00XX,
// every other well-formed character as it is. A byte that is not part of well-formed UTF-8 (a
// Linux file name may hold any bytes) becomes the lone surrogate escape \udcXX, XX its value: the
// escape by which Python's os.fsdecode keeps such bytes, so os.fsencode gives the bytes back.
std::string JsonString(std::string_view bytes);

// A JSON string of UTF-16 text, unit for unit: a lone surrogate as its escape \uXXXX.
std::string JsonString(std::u16string_view units);

// The shortest text that reads back as the same double; null for an infinity or a NaN, which
// JSON cannot write.
std::string JsonNumber(double number);

// The JSON key of a column's name: its ASCII letters made small and its letters and digits kept,
// every other byte dropped ("Fa, Day of the Week" gives "fadayoftheweek", "JPG+RAW present"
// "jpgrawpresent"), so that jq reads it as .key.
std::string JsonKey(std::string_view name);

// The value as JSON: numbers as numbers, a Boolean as true or false, a date as "YYYY/MM/DD" and a
// time as "HH:MM:SS" (strings), text exactly as the plug-in gave it, and null for every result
// code (no value).
std::string ValueJson(const Value& value);

}  // namespace pf::host
