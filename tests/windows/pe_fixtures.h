// The PE fixtures that the build makes (tests/windows/CMakeLists.txt): version_6_10_0_0.dll,
// version_1_2_3_4.dll and version_6_65535_7_8.dll with their version resources, no_version.dll
// without one. Missing where the build found no mingw tools.
#pragma once

#include <string>

namespace pf::test {

// The folder of the fixtures beside the test program, with a trailing separator.
std::string PeFixtureFolder();

}  // namespace pf::test
