#pragma once
// What every tiering provider class shares: names and gets answer from the
// class's own enumeration (a get finds the enumerated instance equal to the
// request's path, else nothing), every method name the class does not offer
// answers 1, and the repository hooks of the base are not used.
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

 protected:
  // Gives each instance the request's host and namespace and its class.
  static void placeUnder(const CIMObjectPath& request, std::vector<CIMInstance>& instances, size_t from);
};

// The classes with methods: the class's invokeMethod decides.
class TvxMethodClass : public TvxInstanceClass, public virtual AbstractMethodProviderPlugin {
 public:
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override = 0;
};

TVX_NAMESPACE_END
