// The error texts of Windows, FormatMessageW's, for GetLastError values.
#include <windows.h>

#include "system_error.h"
#include "utf.h"

namespace pf::host {

std::string SystemErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message = n != 0 && text != nullptr ? std::u16string(text, text + n) : std::u16string();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' ')) message.pop_back();
  std::string out = "error " + std::to_string(code);
  return message.empty() ? out : out + ": " + Utf8(message);
}

}  // namespace pf::host
