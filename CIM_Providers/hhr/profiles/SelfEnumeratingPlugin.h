#pragma once
// For classes that build every instance themselves on each request: a get
// answers the enumerated instances whose path equals the request's (class
// without regard to case, keys compared, host and namespace not), and the
// names are the enumerated instances' paths. A CIMException of the
// enumeration is logged with the operation's name and thrown on.

#include <string>
#include <vector>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

template <typename Base>
class SelfEnumeratingPlugin : public Base {
 public:
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override {
    std::vector<CIMInstance> all = enumerateLogged("getCIMInstance", path);
    for (CIMInstance& instance : all) {
      if (instance.getPath() == path) out.push_back(instance);
    }
  }
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override {
    for (const CIMInstance& instance : enumerateLogged("enumerateInstanceNames", path)) out.push_back(instance.getPath());
  }
  // Nothing is built through the hooks.
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}

 private:
  std::vector<CIMInstance> enumerateLogged(const char* operation, CIMObjectPath& path) {
    std::vector<CIMInstance> all;
    try {
      this->enumerateInstances(path, all, false);
    } catch (CIMException& e) {
      KyvLogMsg(KYV_LOG_ERROR, "%s :: %s.", operation, e.getErrMessage().c_str());
      throw CIMException(e.getErrCode(), e.getErrMessage());
    }
    return all;
  }
};

HHR_NAMESPACE_END
