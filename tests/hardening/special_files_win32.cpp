// Windows keeps named pipes in a namespace of their own, never in a folder, and its stamps cannot
// pass what 64 bits of 100-ns ticks hold.
#include <string>

namespace pf {

bool MakeNamedPipe(const std::string&) { return false; }
bool MakeFarFutureFile(std::string*) { return false; }

}  // namespace pf
