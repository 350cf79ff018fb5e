#pragma once
// A host class with exactly one instance, keyed by its class name and the
// host name: every enumeration yields it, and a get answers it under the
// requested path whatever its key values. A host name that cannot be read
// fails the request with code 1.

#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class HostNamedPlugin : public AbstractInstanceProviderPlugin {
 public:
  HostNamedPlugin(std::string className, std::string nameKey)
      : m_className(std::move(className)), m_nameKey(std::move(nameKey)) {}

  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>& objects) override {
    objects.push_back(CIMInstance());
  }
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override;

 private:
  std::string m_className;
  std::string m_nameKey;
};

HHR_NAMESPACE_END
