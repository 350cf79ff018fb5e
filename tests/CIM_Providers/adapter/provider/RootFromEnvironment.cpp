// Under a real object manager no test can call the provider's root setter:
// the provider's process inherits the object manager's environment, and
// CMPI_TEST_ROOT, when set, roots its fixed paths (user database, logs) in
// the run's folder, so the run touches none of the machine's files.
#include <cstdlib>

#include "RaidLib/Util/SystemPaths.h"

namespace {

__attribute__((constructor)) void rootFromEnvironment() {
  if (const char* root = std::getenv("CMPI_TEST_ROOT")) CIM_NS::setSystemRoot(root);
}

}  // namespace
