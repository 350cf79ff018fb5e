#pragma once
// Capabilities that exist once per cached controller and carry fixed values:
// every request enumerates the controllers afresh and builds one instance per
// controller, keyed by the controller number; a get keeps the instances whose
// path equals the request's.

#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class ControllerCapabilities : public AbstractInstanceProviderPlugin {
 public:
  // A request for another class (letter case aside): code 5. No cache: code 1.
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;

  // Requests are answered above, never through the hooks.
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}

 protected:
  // The class answered, which also names the trace lines.
  virtual const char* className() const = 0;
  // The properties of the controller with that number, its key among them.
  virtual std::vector<CIMProperty> propertiesOf(const std::string& controllerNumber) const = 0;
};

HHR_NAMESPACE_END
