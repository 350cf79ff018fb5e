#include "CIM_Providers/hhr/extents/QELConcreteStorageExtent.h"

#include <optional>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ChunkKinds.h"
#include "CIM_Providers/hhr/extents/ExtentIds.h"

HHR_NAMESPACE_BEGIN

namespace {

// The last key binding named exactly "DeviceID"; absent when there is none.
std::optional<CIMProperty> lastDeviceId(const std::vector<CIMProperty>& keys) {
  std::optional<CIMProperty> found;
  for (const CIMProperty& key : keys) {
    if (key.getName() == "DeviceID") found = key;
  }
  return found;
}

}  // namespace

void QELConcreteStorageExtent::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& chunks) {
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  if (keys.empty()) {
    CIMObjectPath everyDrive;
    CommonFunctions::GetPDChunks(everyDrive, kGroupedChunks, chunks);
    return;
  }
  std::optional<CIMProperty> deviceId = lastDeviceId(keys);
  if (!deviceId) {
    throw CIMException(CIM_ERR_KEY_NOT_PROPER, "Key is not proper for  %s getInstance",
                       path.getClassName().c_str());
  }
  const std::optional<std::string> wanted = firstString({*deviceId}, "DeviceID");
  if (!wanted) return;
  const std::optional<std::string> driveId = rebuiltId(*wanted, 3);
  if (!driveId) return;
  CIMObjectPath drivePath("", "", "", {stringProperty("DDDeviceID", *driveId, true)});
  std::vector<CIMInstance> driveChunks;
  CommonFunctions::GetPDChunks(drivePath, kChunksOfLogicalDrives | kGlobalSpares | kDedicatedSpares, driveChunks);
  for (CIMInstance& chunk : driveChunks) {
    if (firstString(chunk, "DeviceID") != *wanted) continue;
    KyvLogMsg(KYV_LOG_DEBUG, "Returning required Concrete Extent");
    chunks.push_back(chunk);
    return;
  }
}

HHR_NAMESPACE_END
