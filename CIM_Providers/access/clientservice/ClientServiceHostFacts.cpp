#include "CIM_Providers/access/clientservice/ClientServiceHostFacts.h"

#include <mutex>

ACCESS_NAMESPACE_BEGIN

namespace {

std::mutex& factsMutex() {
  static std::mutex* mutex = new std::mutex();
  return *mutex;
}

ClientServiceHostFacts& currentFacts() {
  static ClientServiceHostFacts* facts = new ClientServiceHostFacts();
  return *facts;
}

}  // namespace

ClientServiceHostFacts clientServiceHostFacts() {
  std::lock_guard<std::mutex> lock(factsMutex());
  return currentFacts();
}

void setClientServiceHostFacts(const ClientServiceHostFacts& facts) {
  std::lock_guard<std::mutex> lock(factsMutex());
  currentFacts() = facts;
}

ACCESS_NAMESPACE_END
