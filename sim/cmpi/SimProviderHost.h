#pragma once
// Loads a CMPI provider library as an object manager does: dlopen, the four
// factories looked up by the provider's name, each MI's function table, and
// the cleanups at the end.
#include <string>

#include "sim/cmpi/SimBroker.h"

namespace cmpisim {

class SimProviderHost {
 public:
  SimProviderHost(SimBroker& broker, std::string libraryPath, std::string providerName);
  // The cleanups are the test's business.
  ~SimProviderHost();
  SimProviderHost(const SimProviderHost&) = delete;
  SimProviderHost& operator=(const SimProviderHost&) = delete;

  bool loaded() const { return library_ != nullptr; }
  SimBroker& broker() const { return broker_; }
  std::string error() const { return error_; }
  // Unloads the library (dlclose), as an object manager unloads a provider
  // it has stopped; its MIs must have had their terminating cleanups.
  void unload();
  // A symbol of the library (null when absent).
  void* symbol(const std::string& name) const;

  // Calls one factory with the broker and a context of its own; null when
  // the factory is missing.
  CMPIInstanceMI* createInstanceMI(CMPIStatus* status = nullptr);
  CMPIAssociationMI* createAssociationMI(CMPIStatus* status = nullptr);
  CMPIMethodMI* createMethodMI(CMPIStatus* status = nullptr);
  CMPIIndicationMI* createIndicationMI(CMPIStatus* status = nullptr);

 private:
  void* factory(const char* suffix) const;

  SimBroker& broker_;
  std::string providerName_;
  void* library_ = nullptr;
  std::string error_;
};

}  // namespace cmpisim
