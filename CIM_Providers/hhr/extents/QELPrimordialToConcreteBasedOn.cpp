/*
 * Follows the association between drives and chunks from either end without enumerating both
 * classes. From a drive extent, the drive's id selects the chunks to read; from a chunk extent,
 * the drive's id is cut out of the chunk's id and the primordial extent plug-in is asked for that
 * one instance. A false result means that the lookup could not be made, while a drive that is not
 * found still counts as a finished lookup.
 */
#include "CIM_Providers/hhr/extents/QELPrimordialToConcreteBasedOn.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ChunkKinds.h"
#include "CIM_Providers/hhr/extents/ExtentIds.h"
#include "CIM_Providers/hhr/extents/ExtentLookups.h"

HHR_NAMESPACE_BEGIN

bool QELPrimordialToConcreteBasedOn::antecedentLookup(const CIMObjectPath& source, std::vector<CIMInstance>& found) {
  const std::optional<std::string> driveId = firstString({source.getKey("DeviceID")}, "DeviceID");
  if (!driveId) {
    KyvLogMsg(KYV_LOG_FATAL, "DeviceId not present in PrimordialExtent Object Path");
    return false;
  }
  // The extent's DeviceID is the drive's id, passed on here under the property name "DDDeviceID".
  CIMObjectPath drivePath("", "", "", {stringProperty("DDDeviceID", *driveId, true)});
  CommonFunctions::GetPDChunks(drivePath, kGroupedChunks, found);
  for (CIMInstance& chunk : found) chunk.setPath(extentPath(source, getDependent()));
  return true;
}

bool QELPrimordialToConcreteBasedOn::dependentLookup(const CIMObjectPath& source, std::vector<CIMInstance>& found) {
  const std::optional<std::string> chunkId = firstString({source.getKey("DeviceID")}, "DeviceID");
  if (!chunkId) {
    KyvLogMsg(KYV_LOG_FATAL, "DeviceId not present in \t\t\t\t\t\t\t\t\tConcreteStorageExtent Object Path");
    return false;
  }
  // A chunk id whose first three parts are not numbers names no drive.
  const std::optional<std::string> driveId = rebuiltId(*chunkId, 3);
  std::vector<CIMInstance> drives;
  // Chunk "0_0_1_1048576" gives drive "0_0_1". Without a drive id the plug-in is not asked, and
  // the empty list is handled below.
  if (driveId) {
    PluginsManager* registry = PluginsManager::getInstance();
    if (registry == nullptr) return false;
    AbstractInstanceProviderPlugin* extents = instancePlugin(*registry, "QEL_PrimordialStorageExtent");
    if (extents == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "PrimordialStorageExtent Plugin get failed");
      return false;
    }
    CIMObjectPath lookup(
        "", "", "", {CIMProperty("DeviceID", CIMValue<std::string>(*driveId, false, false), true, PDT_STRING, true)});
    extents->getCIMInstance(lookup, drives);
  }
  if (drives.empty()) {
    KyvLogMsg(KYV_LOG_FATAL, "DiskDrive Instances could not be fetched for %s", driveId.value_or(*chunkId).c_str());
    return true;
  }
  // The lookup path had no host, namespace or class, so the drive gets them here, before push_back
  // copies it into the result.
  drives.front().setPath(extentPath(source, "QEL_PrimordialStorageExtent"));
  found.push_back(drives.front());
  return true;
}

HHR_NAMESPACE_END
