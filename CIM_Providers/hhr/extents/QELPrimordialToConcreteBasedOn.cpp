#include "CIM_Providers/hhr/extents/QELPrimordialToConcreteBasedOn.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ChunkKinds.h"
#include "CIM_Providers/hhr/extents/ExtentIds.h"
#include "CIM_Providers/hhr/extents/ExtentLookups.h"

HHR_NAMESPACE_BEGIN

namespace {
constexpr const char* kEnter = "QELPrimordialToConcreteBasedOn::associators Enter";
constexpr const char* kExit = "QELPrimordialToConcreteBasedOn::associators Exit";
}  // namespace

void QELPrimordialToConcreteBasedOn::associatorNames(CIMObjectPath& path, std::string&,
                                                     std::vector<CIMObjectPath>& out, std::string& role,
                                                     std::string& resultRole, std::string& resultClass) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s", kEnter);
  if (!passesFilters(path, role, resultRole, resultClass)) return;
  std::vector<CIMInstance> found;
  const std::string sourceClass = path.getClassName();
  if (sourceClass == getAntecedent()) {
    const std::optional<std::string> driveId = firstString({path.getKey("DeviceID")}, "DeviceID");
    if (!driveId) {
      KyvLogMsg(KYV_LOG_FATAL, "DeviceId not present in PrimordialExtent Object Path");
      return;
    }
    CIMObjectPath drivePath("", "", "", {stringProperty("DDDeviceID", *driveId, true)});
    CommonFunctions::GetPDChunks(drivePath, kGroupedChunks, found);
    for (CIMInstance& chunk : found) chunk.setPath(extentPath(path, getDependent()));
  } else if (sourceClass == getDependent()) {
    const std::optional<std::string> chunkId = firstString({path.getKey("DeviceID")}, "DeviceID");
    if (!chunkId) {
      KyvLogMsg(KYV_LOG_FATAL, "DeviceId not present in \t\t\t\t\t\t\t\t\tConcreteStorageExtent Object Path");
      return;
    }
    const std::optional<std::string> driveId = rebuiltId(*chunkId, 3);
    std::vector<CIMInstance> drives;
    if (driveId) {
      PluginsManager* registry = PluginsManager::getInstance();
      if (registry == nullptr) return;
      AbstractInstanceProviderPlugin* extents = instancePlugin(*registry, "QEL_PrimordialStorageExtent");
      if (extents == nullptr) {
        KyvLogMsg(KYV_LOG_ERROR, "PrimordialStorageExtent Plugin get failed");
        return;
      }
      CIMObjectPath lookup("", "", "", {CIMProperty("DeviceID", CIMValue<std::string>(*driveId, false, false), true,
                                                    PDT_STRING, true)});
      extents->getCIMInstance(lookup, drives);
    }
    if (drives.empty()) {
      KyvLogMsg(KYV_LOG_FATAL, "DiskDrive Instances could not be fetched for %s",
                driveId.value_or(*chunkId).c_str());
    } else {
      drives.front().setPath(extentPath(path, "QEL_PrimordialStorageExtent"));
      found.push_back(drives.front());
    }
  }
  for (const CIMInstance& instance : found) out.push_back(instance.getPath());
  KyvLogMsg(KYV_LOG_DEBUG, "%s", kExit);
}

HHR_NAMESPACE_END
