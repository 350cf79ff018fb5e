#pragma once
// "QEL_DedicatedStorageRedundancySet": one set per concrete pool. Whether
// the pool has a dedicated hot spare is read live from its chunk list
// ("GetVDPartition") on every get and enumeration; names read only the cache.

#include <cstdint>
#include <optional>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELDedicatedStorageRedundancySet : public AbstractInstanceProviderPlugin {
 public:
  // A pool whose chunk list cannot be read is left out with its line; the
  // other pools' sets are still returned.
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;

  // Code 1 "Mehtod call failed" for a pool object without its "InstanceID".
  void getKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& keys) override;
  // Code 1 "Mehtod call failed" when the pool's chunk list cannot be read.
  void getNonKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& others) override;
  // The pools the request selects: every one without keys, else the one
  // that "RedundancySet_<pool id>" names. No cache: code 1.
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& pools) override;

 private:
  // 2 with a dedicated spare chunk in the pool's chunk list, else 4; absent
  // (with its line) when the list cannot be read.
  static std::optional<uint16_t> redundancyStatus(CIMInstance& pool);
  static void appendSetProperties(uint16_t status, std::vector<CIMProperty>& others);
};

HHR_NAMESPACE_END
