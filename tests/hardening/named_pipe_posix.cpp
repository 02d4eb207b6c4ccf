// Named pipes live in ordinary folders on Linux.
#include <sys/stat.h>

#include <string>

namespace pf {

bool MakeNamedPipe(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

}  // namespace pf
