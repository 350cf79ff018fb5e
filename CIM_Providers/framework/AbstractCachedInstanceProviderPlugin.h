#pragma once
// Base of the plug-ins answered from the instance cache. The provider class
// names its view (an object type and a property-name prefix); the base reads
// the cached instances of that view for get and enumerate requests, passes
// modifications to the storage gateway, and turns cache changes into CIM
// life-cycle indications.

#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/framework/EventObserver.h"
#include "CIM_Providers/framework/QelObjectType.h"

CIM_FWF_NAMESPACE_BEGIN

class AbstractCachedInstanceProviderPlugin : public virtual AbstractInstanceProviderPlugin, public EventObserver {
 public:
  // The namespace of the indications and of their source paths.
  static constexpr const char* kIndicationNamespace = "root/kyv/qel/smi_15";

  AbstractCachedInstanceProviderPlugin() = default;

  void EventNotify(_eQELObjectType type, _eQELEventType event, std::string timeStamp,
                   std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& properties) override;
  ~AbstractCachedInstanceProviderPlugin() override = default;

  // The hooks of the computed-instance base are not used here.
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& others) override;
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;

  // The object type of the view.
  virtual _eQELObjectType getViewClass() = 0;
  // The prefix of the view's property names in the cache; empty when the
  // cached instances carry the class's properties without one.
  virtual std::string getClassPrefix() = 0;

  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;
  void associators(CIMObjectPath& path, std::string& assocClass, std::vector<CIMInstance>& out, std::string& role,
                   std::string& resultRole, std::string& resultClass, const char** propertyList) override;
  void associatorNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out,
                       std::string& role, std::string& resultRole, std::string& resultClass) override;
  void references(CIMObjectPath& path, const std::string& resultClass, std::vector<CIMInstance>& out,
                  const std::string& role) override;
  void referencesNames(CIMObjectPath& path, const std::string& resultClass, const std::string& role,
                       std::vector<CIMObjectPath>& out) override;
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  // Fills `keys` with the cache's key properties (prefixed names) of the
  // object that the path names; false when the view cannot be modified.
  virtual bool getViewClassKeys(CIMObjectPath& path, std::vector<CIMProperty>& keys);
  void modifyInstance(CIMObjectPath& path, CIMInstance& instance, std::vector<std::string>& propertyList) override;
  void createInstance(CIMObjectPath& path, CIMInstance& instance) override;
  void deleteInstance(const CIMObjectPath& path) override;
  // Derives the key bindings of an indication's source path from the cache's
  // keys of the changed object; false when the view raises no indications.
  virtual bool getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& viewKeys);
  // The concrete CIM class of an indication's source path; empty when the
  // view raises no indications.
  virtual std::string getConcreteClassName();

 protected:
  // Builds the indication of a creation, deletion or modification of the
  // object the event keys name and hands it to the facade; each missing
  // service, key or cached instance ends it with its log line.
  void deliverLifeCycleIndication(_eQELObjectType type, _eQELEventType event, const std::string& concreteClass,
                                  std::vector<CIMProperty>& eventKeys);
};

CIM_FWF_NAMESPACE_END
