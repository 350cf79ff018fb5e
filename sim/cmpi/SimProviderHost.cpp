#include "sim/cmpi/SimProviderHost.h"

#include <dlfcn.h>

namespace cmpisim {

SimProviderHost::SimProviderHost(SimBroker& broker, std::string libraryPath, std::string providerName)
    : broker_(broker), providerName_(std::move(providerName)) {
  library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* text = dlerror();
    error_ = text == nullptr ? "dlopen failed" : text;
  }
}

// The library stays loaded, as object managers keep providers: objects it
// keeps for its lifetime stay reachable, and its threads never outlive code.
SimProviderHost::~SimProviderHost() = default;

void* SimProviderHost::symbol(const std::string& name) const {
  if (library_ == nullptr) return nullptr;
  return dlsym(library_, name.c_str());
}

void* SimProviderHost::factory(const char* suffix) const { return symbol(providerName_ + suffix); }

CMPIInstanceMI* SimProviderHost::createInstanceMI(CMPIStatus* status) {
  auto create = reinterpret_cast<CMPIInstanceMIFactory>(factory(CMPI_INSTANCE_MI_FACTORY_SUFFIX));
  return create == nullptr ? nullptr : create(broker_.broker(), broker_.newContext(), status);
}

CMPIAssociationMI* SimProviderHost::createAssociationMI(CMPIStatus* status) {
  auto create = reinterpret_cast<CMPIAssociationMIFactory>(factory(CMPI_ASSOCIATION_MI_FACTORY_SUFFIX));
  return create == nullptr ? nullptr : create(broker_.broker(), broker_.newContext(), status);
}

CMPIMethodMI* SimProviderHost::createMethodMI(CMPIStatus* status) {
  auto create = reinterpret_cast<CMPIMethodMIFactory>(factory(CMPI_METHOD_MI_FACTORY_SUFFIX));
  return create == nullptr ? nullptr : create(broker_.broker(), broker_.newContext(), status);
}

CMPIIndicationMI* SimProviderHost::createIndicationMI(CMPIStatus* status) {
  auto create = reinterpret_cast<CMPIIndicationMIFactory>(factory(CMPI_INDICATION_MI_FACTORY_SUFFIX));
  return create == nullptr ? nullptr : create(broker_.broker(), broker_.newContext(), status);
}

}  // namespace cmpisim
