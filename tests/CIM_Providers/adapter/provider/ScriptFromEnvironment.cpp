// Under a real object manager no test can call cmpiTestScript(): the
// provider's process inherits the object manager's environment, and these
// variables set what the tests would. Unset, they change nothing. (The root
// of the fixed paths comes from RootFromEnvironment.cpp.)
//   CMPI_TEST_ALERT_INTERVAL_MS  starts the storage side's event thread, one
//                                indication per interval
#include <cstdlib>
#include <mutex>

#include "tests/CIM_Providers/adapter/provider/TestProviderScript.h"

extern "C" TestProviderScript* cmpiTestScript();

namespace {

__attribute__((constructor)) void scriptFromEnvironment() {
  const char* interval = std::getenv("CMPI_TEST_ALERT_INTERVAL_MS");
  if (interval == nullptr) return;
  const int intervalMs = std::atoi(interval);
  if (intervalMs <= 0) return;
  TestProviderScript* script = cmpiTestScript();
  script->eventIntervalMs.store(intervalMs);
  std::lock_guard<std::mutex> guard(script->lock);
  script->eventThread = true;
}

}  // namespace
