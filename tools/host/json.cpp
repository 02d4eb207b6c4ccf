/*
 * Builds the JSON text that show --json prints. The two JsonString overloads walk UTF-8 bytes or
 * UTF-16 units, copy well-formed characters and escape quotes, backslashes and control characters
 * through AppendEscaped. JsonNumber and ValueJson map numbers and plugin results to JSON values.
 */
#include "json.h"

#include <charconv>
#include <cmath>

#include "text.h"
#include "utf.h"

namespace pf::host {

namespace {

void AppendEscaped(char32_t c, std::string* out) {
  switch (c) {
    case '"': *out += "\\\""; break;
    case '\\': *out += "\\\\"; break;
    case '\b': *out += "\\b"; break;
    case '\f': *out += "\\f"; break;
    case '\n': *out += "\\n"; break;
    case '\r': *out += "\\r"; break;
    case '\t': *out += "\\t"; break;
    default: *out += Format("\\u%04x", static_cast<unsigned>(c)); break;
  }
}

bool NeedsEscape(char32_t c) { return c < 0x20 || c == '"' || c == '\\'; }

}  // namespace

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  while (!bytes.empty()) {
    const size_t length = Utf8SequenceLength(bytes);
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (length == 0) {
      out += Format("\\udc%02x", unsigned{lead});
      bytes.remove_prefix(1);
      continue;
    }
    // Only a single-byte character can need escaping; longer sequences are copied as they are.
    if (length == 1 && NeedsEscape(lead)) AppendEscaped(lead, &out);
    else out += bytes.substr(0, length);
    bytes.remove_prefix(length);
  }
  return out + "\"";
}

std::string JsonString(std::u16string_view units) {
  std::string out = "\"";
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    // A high surrogate followed by a low one is one character and is converted to UTF-8 together.
    const bool paired = high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
    if (paired) {
      out += Utf8(units.substr(i, 2));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out += Format("\\u%04x", unsigned{c});
    } else if (NeedsEscape(c)) {
      AppendEscaped(c, &out);
    } else {
      out += Utf8(units.substr(i, 1));
    }
  }
  return out + "\"";
}

std::string JsonNumber(double number) {
  if (!std::isfinite(number)) return "null";
  char text[32];
  // With no format given, to_chars writes the shortest text that reads back as the same double.
  const auto end = std::to_chars(text, text + sizeof text, number).ptr;
  return std::string(text, end);
}

std::string JsonKey(std::string_view name) {
  std::string key;
  for (char c : Lower(name))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key += c;
  return key;
}

std::string ValueJson(const Value& value) {
  switch (value.result) {
    case Numeric32:
    // Both integer widths print from the same integer field.
    case Numeric64: return std::to_string(value.integer);
    case NumericFloat: return JsonNumber(value.real);
    case Boolean: return value.integer != 0 ? "true" : "false";
    case Date: return "\"" + DateText(value.date) + "\"";
    case Time: return "\"" + TimeText(value.time) + "\"";
    case MultipleChoice:
    case String: return JsonString(value.bytes);
    case WideString: return JsonString(std::u16string_view(value.wide));
    default: return "null";
  }
}

}  // namespace pf::host
