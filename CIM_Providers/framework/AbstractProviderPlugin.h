#pragma once
// The interface of every provider plug-in: one object answers every request
// for one CIM class. The order of the operations is part of the interface.
// Failures are thrown as CIMException by value; result lists belong to the
// caller, which passes them empty.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/CompletedJob.h"

CIM_FWF_NAMESPACE_BEGIN

class AbstractProviderPlugin {
 public:
  virtual ~AbstractProviderPlugin() = default;

  virtual void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) = 0;
  // The flag is not read by any base.
  virtual void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) = 0;
  virtual void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) = 0;
  virtual void modifyInstance(CIMObjectPath& path, CIMInstance& instance, std::vector<std::string>& propertyList) = 0;
  virtual void createInstance(CIMObjectPath& path, CIMInstance& instance) = 0;
  virtual void deleteInstance(const CIMObjectPath& path) = 0;
  virtual void associators(CIMObjectPath& path, std::string& assocClass, std::vector<CIMInstance>& out,
                           std::string& role, std::string& resultRole, std::string& resultClass,
                           const char** propertyList) = 0;
  virtual void associatorNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out,
                               std::string& role, std::string& resultRole, std::string& resultClass) = 0;
  // The result class names the association class itself.
  virtual void references(CIMObjectPath& path, const std::string& resultClass, std::vector<CIMInstance>& out,
                          const std::string& role) = 0;
  virtual void referencesNames(CIMObjectPath& path, const std::string& resultClass, const std::string& role,
                               std::vector<CIMObjectPath>& out) = 0;
  virtual uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                                CIMMethodParam& out) = 0;
  // Whether the class's methods act on the instance their path names (a
  // drive, a controller, a pool), so that a path without keys, which names
  // only the class, is refused before they run. A path with keys must name
  // one instance of every class; a service's methods act on their arguments
  // and may also be called on the class itself.
  virtual bool methodsActOnTheirInstance() const { return false; }
  // The property whose value names the class's object to its methods (a
  // pool's id), so that a path giving it as a key names the instance that
  // has it; null for a class whose instances only their keys name.
  virtual const char* methodIdProperty() const { return nullptr; }
  virtual void pushCompletedJobObject(_CompletedJob job) = 0;
  virtual void popCompletedJobObject(std::string instanceId) = 0;
};

CIM_FWF_NAMESPACE_END
