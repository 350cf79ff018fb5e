/*
 * Derives fixed settings from cached logical drives through three hooks of the plugin base. One
 * hook reads the drives, the other two each append properties taken from the one drive handed to
 * them, and no state is kept between calls.
 */
#include "CIM_Providers/hhr/settings/QEL_ConcreteFixedStorageSettings.h"

#include <optional>

#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/pools/PoolObjectReads.h"
#include "CIM_Providers/hhr/settings/RaidLevelName.h"

HHR_NAMESPACE_BEGIN

namespace {

const std::vector<CopiedValue> kCopied = {
    {"SCNoSinglePointOfFailure", "NoSinglePointOfFailure", PDT_BOOLEAN},
    {"SCDataRedundancyMax", "DataRedundancyMax", PDT_UINT16},
    {"SCDataRedundancyMin", "DataRedundancyMin", PDT_UINT16},
    {"SCPackageRedundancyMax", "PackageRedundancyMax", PDT_UINT16},
    {"SCPackageRedundancyMin", "PackageRedundancyMin", PDT_UINT16},
};

// A fixed setting cannot be changed.
constexpr uint16_t kFixed = 0;

}  // namespace

void QEL_ConcreteFixedStorageSettings::getKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& keys) {
  const std::optional<std::string> id = firstString(pool, "SPInstanceID");
  // A drive without an identifier yields no key at all rather than an empty one.
  if (id) keys.push_back(stringProperty("InstanceID", *id, true));
}

void QEL_ConcreteFixedStorageSettings::getNonKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& properties) {
  // Level 5 gives "RAID 5" and level 15 "SIMPLE VOLUME"; without a level, ElementName is left out.
  if (const std::optional<uint32_t> level = firstUint32(pool, "SPRAIDLevel")) {
    properties.push_back(stringProperty("ElementName", raidLevelName(*level)));
  }
  appendFirstValues(pool, kCopied, properties);
  properties.push_back(uint16Property("ChangeableType", kFixed));
}

void QEL_ConcreteFixedStorageSettings::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) {
  // Names the same value that getKeyAttributes publishes as InstanceID; the two belong together.
  readPoolObjects(path, QEL_OBJ_CONCRETE_POOL, "SPInstanceID", objects);
}

HHR_NAMESPACE_END
