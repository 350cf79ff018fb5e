#pragma once
// Base of the plug-ins whose instances are computed: the provider class hands
// out raw objects and their key and other properties through three hooks, and
// the base turns them into get and enumerate answers. Everything else is not
// supported unless the provider class says otherwise.

#include "CIM_Providers/framework/AbstractProviderPlugin.h"

CIM_FWF_NAMESPACE_BEGIN

class AbstractInstanceProviderPlugin : public virtual AbstractProviderPlugin {
 public:
  AbstractInstanceProviderPlugin() = default;
  ~AbstractInstanceProviderPlugin() override = default;

  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;
  void modifyInstance(CIMObjectPath& path, CIMInstance& instance, std::vector<std::string>& propertyList) override;
  void createInstance(CIMObjectPath& path, CIMInstance& instance) override;
  void deleteInstance(const CIMObjectPath& path) override;
  void associators(CIMObjectPath& path, std::string& assocClass, std::vector<CIMInstance>& out, std::string& role,
                   std::string& resultRole, std::string& resultClass, const char** propertyList) override;
  void associatorNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out,
                       std::string& role, std::string& resultRole, std::string& resultClass) override;
  void references(CIMObjectPath& path, const std::string& resultClass, std::vector<CIMInstance>& out,
                  const std::string& role) override;
  void referencesNames(CIMObjectPath& path, const std::string& resultClass, const std::string& role,
                       std::vector<CIMObjectPath>& out) override;
  // Answers 7 (not supported) as the method's return value.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  // Finished jobs handed to any plug-in but the completed-job one are dropped.
  void pushCompletedJobObject(_CompletedJob job) override;
  void popCompletedJobObject(std::string instanceId) override;

  // Appends the key properties of one repository object.
  virtual void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) = 0;
  // Appends the object's other properties.
  virtual void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& others) = 0;
  // Appends the raw objects that answer the request; choosing them is the
  // provider class's job.
  virtual void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) = 0;

 protected:
  // Throws code 7 with "<operation> ::  :: Not supported".
  [[noreturn]] static void throwNotSupported(const char* operation);
  // The keys and other properties of the instance built from a repository
  // object that is not used again: getKeyAttributes, then
  // getNonKeyAttributes. A class whose two lists are the object's own may
  // take them from the object instead of copying them.
  virtual void takeAttributes(CIMInstance& object, std::vector<CIMProperty>& keys, std::vector<CIMProperty>& others);

 private:
  std::vector<CIMInstance> repositoryObjects(const char* operation, CIMObjectPath& path);
  void buildInstances(const char* operation, CIMObjectPath& path, std::vector<CIMInstance>& out);
};

CIM_FWF_NAMESPACE_END
