/*
 * Keeps the host lookup functions in use behind a mutex, handing them out and taking them in by
 * value.
 */
#include "CIM_Providers/access/clientservice/ClientServiceHostFacts.h"

#include <mutex>

#include "CIM_Providers/framework/ModuleOwned.h"

ACCESS_NAMESPACE_BEGIN

namespace {

struct HeldFacts {
  std::mutex mutex;
  ClientServiceHostFacts facts;  // guarded by mutex
};
fwf::ModuleOwned<HeldFacts> held;

}  // namespace

ClientServiceHostFacts clientServiceHostFacts() {
  HeldFacts& current = held.get();
  std::lock_guard<std::mutex> lock(current.mutex);
  // The copy is made before the lock is released, so callers run the functions without holding it.
  return current.facts;
}

void setClientServiceHostFacts(const ClientServiceHostFacts& facts) {
  HeldFacts& current = held.get();
  std::lock_guard<std::mutex> lock(current.mutex);
  current.facts = facts;
}

ACCESS_NAMESPACE_END
