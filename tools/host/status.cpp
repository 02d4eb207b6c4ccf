/*
 * Writes the host's two error reports to standard error, each prefixed "pfhost: ", and returns
 * kExitError, so that a command can end with return Fail(...).
 */
#include "status.h"

#include "pfhost_system.h"

namespace pf::host {

int Fail(const std::string& message) {
  Write(Stream::Err, "pfhost: " + message + "\n");
  return kExitError;
}

int UsageError(const std::string& message) {
  Write(Stream::Err, "pfhost: " + message + "\n(pfhost --help shows the commands)\n");
  return kExitError;
}

}  // namespace pf::host
