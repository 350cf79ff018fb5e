/*
 * Resolves the association between pools and chunks from either end by direct reads. From a chunk,
 * two gets follow each other: the chunk's instance is read for its PoolId, which then becomes the
 * key for the pool's get. From a pool, its InstanceID selects the logical drive whose grouped
 * chunks are read. An unreadable chunk ends the lookup with false, whereas a pool that is not
 * found gives true and no result.
 */
#include "CIM_Providers/hhr/extents/QEL_AssociatedComponentExtent.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ChunkKinds.h"
#include "CIM_Providers/hhr/extents/ExtentLookups.h"

HHR_NAMESPACE_BEGIN

bool QEL_AssociatedComponentExtent::dependentLookup(const CIMObjectPath& source, std::vector<CIMInstance>& out) {
  PluginsManager* registry = PluginsManager::getInstance();
  if (registry == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Unable to get PluginsManger handle");
    return false;
  }
  std::vector<CIMInstance> extents;
  if (AbstractInstanceProviderPlugin* extentPlugin = instancePlugin(*registry, getDependent())) {
    // A copy of the const source, keys included, so that the plug-in works on a path of its own.
    CIMObjectPath extentRequest = source;
    extentPlugin->getCIMInstance(extentRequest, extents);
  }
  // A missing plug-in and a chunk that was not found both leave the list empty and end here.
  if (extents.empty()) {
    KyvLogMsg(KYV_LOG_FATAL, "DiskDrive Instances could not be fetched");
    return false;
  }
  const std::optional<std::string> poolId = firstText(extents.front(), "PoolId");
  if (!poolId) {
    KyvLogMsg(KYV_LOG_FATAL, "Pool property is not present Storage extent instance");
    return false;
  }
  CIMObjectPath poolPath = extentPath(source, getAntecedent());
  // extentPath gives no keys, so the pool's id must be set before the get. The same path later
  // becomes the path of the result.
  poolPath.setKeyBindings({stringProperty("InstanceID", *poolId, true)});
  std::vector<CIMInstance> pools;
  if (AbstractInstanceProviderPlugin* poolPlugin = instancePlugin(*registry, getAntecedent())) {
    poolPlugin->getCIMInstance(poolPath, pools);
  }
  if (pools.empty()) {
    KyvLogMsg(KYV_LOG_FATAL, "Pool instance can not be fetched");
    return true;
  }
  pools.front().setPath(poolPath);
  out.push_back(pools.front());
  return true;
}

bool QEL_AssociatedComponentExtent::antecedentLookup(const CIMObjectPath& source, std::vector<CIMInstance>& found) {
  // A pool path without its id names no logical drive.
  const std::optional<std::string> poolId = firstString({source.getKey("InstanceID")}, "InstanceID");
  if (!poolId) return true;
  // The pool's InstanceID is handed on under the name "SPInstanceID", so the query asks for the
  // chunks of that pool's logical drive.
  CIMObjectPath query("", "", "", {stringProperty("SPInstanceID", *poolId, true)});
  CommonFunctions::GetVDChunks(query, kGroupedChunks, found);
  for (CIMInstance& chunk : found) chunk.setPath(extentPath(source, getDependent()));
  return true;
}

HHR_NAMESPACE_END
