/*
 * Reads one field value from the plug-in and turns it into table text. ReadValue makes a single
 * GetValueW call into a zeroed stack buffer, then copies the bytes into the member of Value that
 * the returned type names. IsNumeric and IsText classify the result, and ValueText picks the text
 * by the same type, using DateText, TimeText and Utf8.
 */
#include "value_text.h"

#include <cstring>

#include "text.h"
#include "utf.h"

namespace pf::host {

Value ReadValue(const PluginApi& api, const std::u16string& path, int32_t index, int32_t unit) {
  // Zeroing guarantees a terminator for text, since the buffer has four spare units past
  // kValueUnits.
  ValueBuffer buffer = {};
  void* data = buffer.units;
  Value value;
  value.result = api.GetValueW(path.c_str(), index, unit, data, kValueBytes, 0);
  switch (value.result) {
    case Numeric32:
    case Boolean: {
      int32_t n;
      // memcpy reads the buffer's bytes as another type without aliasing or alignment trouble.
      std::memcpy(&n, data, sizeof n);
      // Any non-zero Boolean becomes 1; a Numeric32 is sign-extended into the int64_t.
      value.integer = value.result == Boolean ? (n != 0) : n;
      break;
    }
    case Numeric64: std::memcpy(&value.integer, data, sizeof value.integer); break;
    case NumericFloat: std::memcpy(&value.real, data, sizeof value.real); break;
    case Date: std::memcpy(&value.date, data, sizeof value.date); break;
    case Time: std::memcpy(&value.time, data, sizeof value.time); break;
    case MultipleChoice:
    case String: {
      const char* text = static_cast<const char*>(data);
      value.bytes.assign(text, strnlen(text, kValueBytes));
      break;
    }
    case WideString: {
      size_t length = 0;  // up to the terminator, which the buffer's spare units guarantee
      while (length < kValueUnits && buffer.units[length] != 0) ++length;
      value.wide.assign(buffer.units, length);
      break;
    }
    // A result code fills no member, so the defaults stay.
    default: break;
  }
  return value;
}

bool IsNumeric(const Value& value) {
  return value.result == Numeric32 || value.result == Numeric64 || value.result == NumericFloat;
}

bool IsText(const Value& value) {
  return value.result == MultipleChoice || value.result == String || value.result == WideString;
}

std::string DateText(const DateValue& date) {
  // 4 and 2 are minimum widths: year 99 gives "0099/01/05".
  return Format("%04u/%02u/%02u", unsigned{date.year}, unsigned{date.month}, unsigned{date.day});
}

std::string TimeText(const TimeValue& time) {
  return Format("%02u:%02u:%02u", unsigned{time.hour}, unsigned{time.minute}, unsigned{time.second});
}

std::string ValueText(const Value& value) {
  switch (value.result) {
    case Numeric32:
    case Numeric64: return std::to_string(value.integer);
    // Ten significant digits: 2.718281828459045 gives "2.718281828"; a very large or small value
    // takes an exponent, 1e+20.
    case NumericFloat: return Format("%.10g", value.real);
    case Date: return DateText(value.date);
    case Time: return TimeText(value.time);
    case Boolean: return value.integer != 0 ? "yes" : "no";
    case MultipleChoice:
    case String: return value.bytes;
    case WideString: return Utf8(value.wide);
    case ResultFileError: return "n/a";
    case ResultNoSuchField: return "no field";
    case ResultDelayed: return "delayed";
    case ResultOnDemand: return "on demand";
    // A type or code not listed is shown by its number, e.g. "result -9".
    default: return "result " + std::to_string(value.result);
  }
}

}  // namespace pf::host
