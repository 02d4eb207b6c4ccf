#include "value_text.h"

#include <cstring>

#include "text.h"
#include "utf.h"

namespace pf::host {

std::string DateText(const DateValue& date) {
  return Format("%04u/%02u/%02u", unsigned{date.year}, unsigned{date.month}, unsigned{date.day});
}

std::string TimeText(const TimeValue& time) {
  return Format("%02u:%02u:%02u", unsigned{time.hour}, unsigned{time.minute}, unsigned{time.second});
}

std::string ValueText(const PluginApi& api, const std::u16string& path, int32_t index, int32_t unit,
                      bool* numeric) {
  ValueBuffer buffer = {};
  void* value = buffer.units;
  const int32_t result = api.GetValueW(path.c_str(), index, unit, value, kValueBytes, 0);
  *numeric = result == Numeric32 || result == Numeric64 || result == NumericFloat;
  switch (result) {
    case Numeric32: {
      int32_t n;
      std::memcpy(&n, value, sizeof n);
      return std::to_string(n);
    }
    case Numeric64: {
      int64_t n;
      std::memcpy(&n, value, sizeof n);
      return std::to_string(n);
    }
    case NumericFloat: {
      double d;
      std::memcpy(&d, value, sizeof d);
      return Format("%.10g", d);
    }
    case Date: {
      DateValue date;
      std::memcpy(&date, value, sizeof date);
      return DateText(date);
    }
    case Time: {
      TimeValue time;
      std::memcpy(&time, value, sizeof time);
      return TimeText(time);
    }
    case Boolean: {
      int32_t flag;
      std::memcpy(&flag, value, sizeof flag);
      return flag != 0 ? "yes" : "no";
    }
    case MultipleChoice:
    case String: {
      const char* text = static_cast<const char*>(value);
      return std::string(text, strnlen(text, kValueBytes));
    }
    case WideString: {
      size_t length = 0;  // up to the terminator, which the buffer's spare units guarantee
      while (length < kValueUnits && buffer.units[length] != 0) ++length;
      return Utf8(std::u16string_view(buffer.units, length));
    }
    case ResultFileError: return "n/a";
    case ResultNoSuchField: return "no field";
    case ResultDelayed: return "delayed";
    case ResultOnDemand: return "on demand";
    default: return "result " + std::to_string(result);
  }
}

}  // namespace pf::host
