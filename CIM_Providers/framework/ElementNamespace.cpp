/*
 * Keeps one process-wide namespace name behind a mutex, starting from the provider's own default,
 * and compares namespace names without regard to case.
 */
#include "CIM_Providers/framework/ElementNamespace.h"

#include <strings.h>

#include <mutex>

CIM_FWF_NAMESPACE_BEGIN

namespace {

struct HeldElementNamespace {
  std::mutex mutex;
  std::string name = kProviderElementNamespace;
};

HeldElementNamespace& heldElementNamespace() {
  static HeldElementNamespace guarded;
  return guarded;
}

}  // namespace

// Returns a copy taken under the lock, so a later setElementNamespace cannot change the text a
// caller already holds.
std::string elementNamespace() {
  HeldElementNamespace& guarded = heldElementNamespace();
  std::lock_guard<std::mutex> lock(guarded.mutex);
  return guarded.name;
}

void setElementNamespace(const std::string& nameSpace) {
  HeldElementNamespace& guarded = heldElementNamespace();
  std::lock_guard<std::mutex> lock(guarded.mutex);
  guarded.name = nameSpace.empty() ? std::string(kProviderElementNamespace) : nameSpace;
}

bool sameNamespace(const std::string& left, const std::string& right) {
  return strcasecmp(left.c_str(), right.c_str()) == 0;
}

CIM_FWF_NAMESPACE_END
