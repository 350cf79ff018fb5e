#include "sim/cmpi/SimProviderHost.h"

#include <dlfcn.h>

namespace cmpisim {

namespace {

// Calls a provider's MI factory (null when the library lacks it) with the
// broker and a fresh context.
template <typename Factory>
auto createWith(void* symbol, SimBroker& broker, CMPIStatus* status) {
  auto create = reinterpret_cast<Factory>(symbol);
  return create == nullptr ? nullptr : create(broker.broker(), broker.newContext(), status);
}

}  // namespace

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

void SimProviderHost::unload() {
  if (library_ != nullptr) dlclose(library_);
  library_ = nullptr;
}

void* SimProviderHost::symbol(const std::string& name) const {
  if (library_ == nullptr) return nullptr;
  return dlsym(library_, name.c_str());
}

void* SimProviderHost::factory(const char* suffix) const { return symbol(providerName_ + suffix); }

CMPIInstanceMI* SimProviderHost::createInstanceMI(CMPIStatus* status) {
  return createWith<CMPIInstanceMIFactory>(factory(CMPI_INSTANCE_MI_FACTORY_SUFFIX), broker_, status);
}

CMPIAssociationMI* SimProviderHost::createAssociationMI(CMPIStatus* status) {
  return createWith<CMPIAssociationMIFactory>(factory(CMPI_ASSOCIATION_MI_FACTORY_SUFFIX), broker_, status);
}

CMPIMethodMI* SimProviderHost::createMethodMI(CMPIStatus* status) {
  return createWith<CMPIMethodMIFactory>(factory(CMPI_METHOD_MI_FACTORY_SUFFIX), broker_, status);
}

CMPIIndicationMI* SimProviderHost::createIndicationMI(CMPIStatus* status) {
  return createWith<CMPIIndicationMIFactory>(factory(CMPI_INDICATION_MI_FACTORY_SUFFIX), broker_, status);
}

}  // namespace cmpisim
