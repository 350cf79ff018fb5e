#pragma once
// What every tiering provider class shares: names and gets answer from the
// class's own enumeration (a get finds the enumerated instance equal to the
// request's path, else nothing), every method name the class does not offer
// answers 1, and the repository hooks of the base are not used.
#include <optional>
#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/framework/AbstractMethodProviderPlugin.h"
#include "CIM_Providers/tvx/TvxNamespace.h"

TVX_NAMESPACE_BEGIN

constexpr uint32_t kMethodUnknown = 1;
constexpr uint32_t kMethodFailed = 4;

class TvxInstanceClass : public virtual AbstractInstanceProviderPlugin {
 public:
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}
};

// The classes with methods: the class's invokeMethod decides.
class TvxMethodClass : public TvxInstanceClass, public virtual AbstractMethodProviderPlugin {
 public:
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override = 0;

 protected:
  // Runs the one method the class offers through the routine table: 0
  // done, 1 another name, 4 the routine failed, the path names no instance
  // or there is no interface. The routine reads the object's id from the
  // key `idKey`, which it is given from the instance the path names.
  uint32_t runOwnMethod(const char* className, const char* offered, const char* idKey, const CIMObjectPath& path,
                        const std::string& methodName, const CIMMethodParam& in, CIMMethodParam& out);

 private:
  // The own path of the enumerated instance the path names (its keys
  // exactly), with the instance's `idKey` property put first among its keys;
  // none when the path names no instance, so that an id the client wrote
  // beside other keys is never read alone.
  std::optional<CIMObjectPath> withIdKey(const CIMObjectPath& path, const char* idKey);
};

TVX_NAMESPACE_END
