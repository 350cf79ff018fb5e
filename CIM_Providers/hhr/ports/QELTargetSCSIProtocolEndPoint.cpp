/*
 * Supplies the hooks for target endpoints, which are derived from the controller views' "DA"
 * properties. getRepositoryObjects selects the views, getKeyAttributes turns one view into the
 * endpoint's keys, and getNonKeyAttributes adds values that are the same for every endpoint. The
 * hooks share no state and work only from their arguments.
 */
#include "CIM_Providers/hhr/ports/QELTargetSCSIProtocolEndPoint.h"

#include <optional>
#include <string>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

namespace {

// The longest endpoint name the class hands out.
constexpr size_t kMostNameCharacters = 31;

}  // namespace

void QELTargetSCSIProtocolEndPoint::getKeyAttributes(CIMInstance& view, std::vector<CIMProperty>& keys) {
  // A property without a value adds nothing rather than reading past it.
  const std::optional<std::string> system = firstString(view, "SystemName");
  const std::optional<uint32_t> slot = firstUint32(view, "SlotNumber");
  // Name needs both values, so when either is absent SystemName is left out along with it; the two
  // class-name keys below are still copied if the view has them.
  if (system && slot) {
    keys.push_back(stringProperty("SystemName", *system, true));
    // A system name "a_1" with slot 4 gives "1_4".
    const std::string name = CommonFunctions::getStringAt(*system, 2) + "_" + std::to_string(*slot);
    // substr cuts a longer name to the limit and leaves a shorter one unchanged.
    keys.push_back(stringProperty("Name", name.substr(0, kMostNameCharacters), true));
  }
  copyFirstString(view, "CreationClassName", true, keys);
  copyFirstString(view, "SystemCreationClassName", true, keys);
}

void QELTargetSCSIProtocolEndPoint::getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>& properties) {
  properties.push_back(uint16Property("ProtocolIFType", 1));
  properties.push_back(stringProperty("OtherTypeDescription", "SCSI"));
  properties.push_back(uint16Property("Role", 3));
  properties.push_back(uint16Property("ConnectionType", 1));
  KyvTrace("EXIT:: getNonKeyAttributes");
}

void QELTargetSCSIProtocolEndPoint::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& views) {
  InstanceCacheService& cache = driveCacheOrThrow(path);
  std::vector<CIMProperty> keys;
  // Remembered because it decides two things: whether the read is narrowed to a system, and
  // whether an empty result counts as a failure.
  const bool named = !path.getKeyBindings().empty();
  if (named) {
    // A request for one endpoint names its controller; an endpoint that is
    // not there is no failure, only not found.
    const CIMProperty system = path.getKey("SystemName");
    // An empty property name is taken as "no such key": keys without a SystemName select nothing,
    // and the cache is not read.
    if (system.getName().empty()) return;
    keys.push_back(system);
  }
  cache.getRepositoryObject(QEL_OBJ_CONTROLLER, "DA", keys, false, views);
  // The test looks at the whole list, so it relies on the caller handing in an empty one.
  if (views.empty() && !named) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: Empty list returned for class %s", "getRepositoryObjects",
              path.getClassName().c_str());
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", path.getClassName().c_str());
  }
}

HHR_NAMESPACE_END
