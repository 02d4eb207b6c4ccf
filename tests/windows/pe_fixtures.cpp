#include "pe_fixtures.h"

#include "plugin_library.h"

namespace pf::test {

std::string PeFixtureFolder() {
  const std::string program = host::ProgramFolder();  // ends with the system's separator
  return program + "pe_fixtures" + program.back();
}

}  // namespace pf::test
