/*
 * Presents each concrete pool of the cache as a composite extent. getRepositoryObjects selects the
 * pool objects, and the two attribute methods derive the keys and the other properties from one
 * such object at a time. The class keeps no state, so whatever an instance shows must be in the
 * pool object handed in. Missing view data is raised as an exception, while a pool that cannot be
 * found gives an empty list.
 */
#include "CIM_Providers/hhr/extents/QELCompositeExtent.h"

#include <optional>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"
#include "CIM_Providers/hhr/extents/ExtentIds.h"
#include "CIM_Providers/hhr/extents/PoolRedundancy.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kSectorBytes = 512;

// Reads a view property under its CIM name and type. The `missing` text goes into the error
// message, so the message tells which view property was lacking.
CIMProperty required(const CIMInstance& pool, const char* viewName, const char* name, Primitive_DataType type,
                     const char* missing) {
  std::optional<CIMProperty> value = firstValueAs(pool, viewName, name, type);
  if (!value) throw CIMException(CIM_ERR_FAILED, "%s not found", missing);
  return *value;
}

// Throws instead of returning an empty text, because both the SystemName and the DeviceID key are
// made from the id.
std::string poolId(const CIMInstance& pool) {
  std::optional<std::string> id = firstString(pool, "SPInstanceID");
  if (!id) throw CIMException(CIM_ERR_FAILED, "PROP_SP_VIEW_SP_INSTANCEID not found");
  return *id;
}

}  // namespace

// A pool id "1_0" gives the SystemName "qelController_1" and the DeviceID "1_0". The
// qel_compositeextentsystemdevice row pairs on the "1" that begins this DeviceID, so the id must
// be passed on unchanged.
void QELCompositeExtent::getKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& keys) {
  keys.push_back(stringProperty("SystemCreationClassName", "QEL_ControllerComputerSystem", true));
  keys.push_back(stringProperty("CreationClassName", "QEL_CompositeExtent", true));
  const std::string id = poolId(pool);
  // Pool ids come from the cache's builder and always begin with the
  // controller number.
  const unsigned controller = leadingNumber(CommonFunctions::getStringAt(id, 1)).value_or(0);
  keys.push_back(stringProperty("SystemName", "qelController_" + std::to_string(controller), true));
  keys.push_back(stringProperty("DeviceID", id, true));
}

void QELCompositeExtent::getNonKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& others) {
  const std::optional<std::string> id = firstString(pool, "SPInstanceID");
  if (!id) throw CIMException(CIM_ERR_KEY_NOT_PROPER, "Key is not proper for  QELCompositeExtent");
  // Id "0_3" gives "CompositeExtent_0_3"; an id without two leading numbers is appended whole, so
  // the name still tells which pool it is.
  others.push_back(stringProperty("ElementName", "CompositeExtent_" + rebuiltId(*id, 2).value_or(*id)));
  others.push_back(booleanProperty("Primordial", false));
  CIMProperty blocks = required(pool, "SPDataSpace", "NumberOfBlocks", PDT_UINT64, "PROP_SP_VIEW_SP_DATA_SPACE");
  others.push_back(blocks);
  // The first push_back stored a copy, so renaming the object here leaves NumberOfBlocks as it was
  // and gives ConsumableBlocks the same value.
  blocks.setName("ConsumableBlocks");
  others.push_back(blocks);
  // Clients multiply this by the block count: 2048 blocks stand for 1,048,576 bytes.
  others.push_back(uint64Property("BlockSize", kSectorBytes));
  others.push_back(required(pool, "SCDataRedundancyDefault", "DataRedundancy", PDT_UINT16,
                            "PROP_SP_VIEW_SC_DATA_REDUNDANCY_DEF"));
  others.push_back(required(pool, "SCPackageRedundancyMax", "PackageRedundancy", PDT_UINT16,
                            "PROP_SP_VIEW_SC_PACKAGE_REDUNDANCY_DEF"));
  others.push_back(required(pool, "SCNoSinglePointOfFailureDefault", "NoSinglePointOfFailure", PDT_BOOLEAN,
                            "PROP_SP_VIEW_SC_NO_SINGLE_FAILURE_DEF"));
  if (std::optional<uint16_t> stripe = firstUint16(pool, "SCExtentStripeLengthDefault")) {
    others.push_back(uint64Property("ExtentStripeLength", *stripe));
  }
  others.push_back(booleanProperty("IsConcatenated", false));
  const std::optional<uint32_t> level = firstUint32(pool, "SPRAIDLevel");
  if (!level) throw CIMException(CIM_ERR_FAILED, "PROP_SP_VIEW_SP_RAID_LEVEL not found");
  // Level 5 gives true, levels 0 and 15 give false. An absent level has already thrown, as taking
  // it for 0 would report the pool as not redundant.
  others.push_back(booleanProperty("IsBasedOnUnderlyingRedundancy", isRedundantLevel(*level)));
  others.push_back(uint16ArrayProperty("ExtentStatus", {0}));
  // The whole array is handed on, so it is copied directly, and the type check keeps a value of
  // another type out of OperationalStatus.
  const CIMProperty* status = pool.getPropertyByName("SPOperationalStatus");
  if (status == nullptr || status->getType() != PDT_UINT16_ARRAY) {
    throw CIMException(CIM_ERR_FAILED, "PROP_SP_VIEW_SP_OPER_STATUS not found");
  }
  CIMProperty operational = *status;
  operational.setName("OperationalStatus");
  // The copy brings the view's key flags along; they are cleared because this is no key of the
  // extent.
  operational.m_isKey = false;
  operational.m_isViewKey = false;
  others.push_back(operational);
}

// Without keys the filter stays empty and every pool is asked for. With keys, DeviceID alone
// selects the pool and the other keys are not compared.
void QELCompositeExtent::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& pools) {
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  std::vector<CIMProperty> filter;
  if (!keys.empty()) {
    const CIMProperty* deviceId = nullptr;
    for (const CIMProperty& key : keys) {
      if (CommonFunctions::sameName(key.getName(), "DeviceID")) deviceId = &key;
    }
    if (deviceId == nullptr) {
      throw CIMException(CIM_ERR_KEY_NOT_PROPER, "Key is not proper for  %s getInstance",
                         path.getClassName().c_str());
    }
    const std::optional<std::string> wanted = firstString({*deviceId}, "DeviceID");
    const std::optional<std::string> id = wanted ? rebuiltId(*wanted, 2) : std::nullopt;
    // Returning here matters: going on with an empty filter would answer a get for a malformed id
    // with all pools.
    if (!id) return;
    filter.push_back(stringProperty("SPInstanceID", *id, true));
  }
  if (driveCacheOrThrow(path).getRepositoryObject(QEL_OBJ_CONCRETE_POOL, "", filter, false, pools) != 0) {
    // Drops whatever the failed read may have left, so the caller sees no pools instead of a
    // partial list.
    pools.clear();
    KyvLogMsg(KYV_LOG_DEBUG, " Required pool not present in the cache");
  }
}

HHR_NAMESPACE_END
