// Windows keeps named pipes in a namespace of their own, never in a folder.
#include <string>

namespace pf {

bool MakeNamedPipe(const std::string&) { return false; }

}  // namespace pf
