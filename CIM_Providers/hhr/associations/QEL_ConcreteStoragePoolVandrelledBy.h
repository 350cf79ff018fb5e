#pragma once
// Each concrete pool view that uses its controller's SSD cache for reading
// or writing ("SPVandrellSetting" or "SPVandrellWriteCacheSetting" 2), as
// "Vandrelled", with that controller's SSD-cache pool view
// ("SPIsAVandrell3" true; the first the enumeration gives), as
// "VandrelledBy". The controller of a pool is the text before the first "_"
// of its "SPInstanceID"; a pool whose controller has no SSD-cache pool,
// and every SSD-cache pool itself, is in no pair. The class builds its pairs
// itself; a get answers only a pair that the enumeration yields.

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QEL_ConcreteStoragePoolVandrelledBy : public AbstractAssociationProviderPlugin {
 public:
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;

  // Not asked: the class pairs the pool views itself.
  bool MatchInstances(CIMInstance&, CIMInstance&, std::vector<CIMProperty>&) override { return true; }
  std::string getAntecedent() override { return "QEL_ConcreteStoragePoolView"; }
  std::string getDependent() override { return "QEL_ConcreteStoragePoolView"; }
  std::string getAntecedentPropertyName() override { return "VandrelledBy"; }
  std::string getDependentPropertyName() override { return "Vandrelled"; }

 private:
  std::vector<CIMInstance> formAssocInstances(const CIMObjectPath& path);
};

HHR_NAMESPACE_END
