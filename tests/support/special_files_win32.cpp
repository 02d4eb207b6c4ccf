// Windows keeps named pipes in a namespace of their own, never in a folder, and its stamps cannot
// pass what 64 bits of 100-ns ticks hold.
#include "special_files.h"

namespace pf {

bool MakeNamedPipe(const std::string&) { return false; }
bool MakeDeviceNode(const std::string&) { return false; }
bool MakeFarFutureFile(std::string*) { return false; }

WaitingWriter::WaitingWriter(const std::string&, const std::string&) {}
WaitingWriter::~WaitingWriter() = default;
bool WaitingWriter::StillWaiting() { return false; }
std::string WaitingWriter::ReadAll(bool* exited_cleanly) {
  *exited_cleanly = false;
  return "";
}

}  // namespace pf
