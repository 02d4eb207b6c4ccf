// Linux has no sharing modes: no opener can keep another from opening a file.
#include "edit_support.h"

namespace pf::test {

HeldOpen::HeldOpen(const std::string&, Access) {}
HeldOpen::~HeldOpen() = default;

}  // namespace pf::test
