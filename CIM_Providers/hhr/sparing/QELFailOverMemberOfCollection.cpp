/*
 * Decides whether a storage extent belongs to a controller's failover collection. It takes the
 * controller, channel and device out of the extent's id, looks up that drive's status in the
 * cache, and accepts the pair when the controllers agree and the drive is in error. A value that
 * can't be found means no match, not an exception.
 */
#include "CIM_Providers/hhr/sparing/QELFailOverMemberOfCollection.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr uint16_t kDriveInError = 6;

// The operational status the drive view holds for the drive; absent when
// the drive is not cached or has no status value.
std::optional<uint16_t> cachedDriveStatus(const std::string& controller, const std::string& channel,
                                          const std::string& device) {
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) return std::nullopt;
  // The four keys together select one drive. For controller "0", channel "1" and device "5" they
  // hold SystemName "qelController_0" and DeviceID "0_1_5".
  const std::vector<CIMProperty> keys = {
      stringProperty("SystemCreationClassName", "QEL_ControllerComputerSystem", true),
      stringProperty("SystemName", "qelController_" + controller, true),
      stringProperty("CreationClassName", "QEL_DiskDrive", true),
      stringProperty("DeviceID", controller + "_" + channel + "_" + device, true),
  };
  std::vector<CIMInstance> drives;
  if (cache->getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "DD", keys, true, drives) != 0 || drives.empty()) {
    return std::nullopt;
  }
  // The view holds the status as a list of one value.
  const CIMProperty* status = drives.front().findPropertyByName("OperationalStatus");
  // The type is checked before the value is read, and both the single and the list form are
  // accepted. Another type counts as no status.
  if (status == nullptr || (status->getType() != PDT_UINT16 && status->getType() != PDT_UINT16_ARRAY)) {
    return std::nullopt;
  }
  const CIMValue<unsigned short> values = status->getUint16Value();
  // A null value or an empty list must be ruled out before the first element is taken.
  if (values.m_isNull || values.m_data.empty()) return std::nullopt;
  return values.m_data.front();
}

}  // namespace

bool QELFailOverMemberOfCollection::MatchInstances(CIMInstance& collection, CIMInstance& extent,
                                                   std::vector<CIMProperty>&) {
  const std::string collectionController =
      CommonFunctions::getStringAt(firstString(collection, "InstanceID").value_or(std::string()), 2);
  if (extent.getPropertyByName("DeviceID") == nullptr) return false;
  const std::string deviceId = firstString(extent, "DeviceID").value_or(std::string());
  // The id is taken apart from the left, one "_" at a time. "0_1_5_2" gives controller "0" and
  // rest "1_5_2", then channel "1" and finally device "5"; what follows the device is ignored.
  const std::string controller = CommonFunctions::getStringAt(deviceId, 1);
  const std::string rest = CommonFunctions::getStringAt(deviceId, 2);
  const std::string channel = CommonFunctions::getStringAt(rest, 1);
  const std::string device = CommonFunctions::getStringAt(CommonFunctions::getStringAt(rest, 2), 1);
  const std::optional<uint16_t> status = cachedDriveStatus(controller, channel, device);
  if (!status) return false;
  // Two empty controller texts would compare equal, so both must be non-empty before equality
  // counts. The numbers are compared as text.
  return !collectionController.empty() && !controller.empty() && collectionController == controller &&
         *status == kDriveInError;
}

HHR_NAMESPACE_END
