#include "CIM_Providers/hhr/extents/QEL_AssociatedComponentExtent.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ChunkKinds.h"
#include "CIM_Providers/hhr/extents/ExtentLookups.h"

HHR_NAMESPACE_BEGIN

namespace {
constexpr const char* kEnter = "QEL_AssociatedComponentExtent::associators Enter";
constexpr const char* kExit = "QEL_AssociatedComponentExtent::associators Exit";
}  // namespace

bool QEL_AssociatedComponentExtent::poolOfChunk(const CIMObjectPath& source, std::vector<CIMInstance>& out) {
  PluginsManager* registry = PluginsManager::getInstance();
  if (registry == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Unable to get PluginsManger handle");
    return false;
  }
  std::vector<CIMInstance> extents;
  if (AbstractInstanceProviderPlugin* extentPlugin = instancePlugin(*registry, getDependent())) {
    CIMObjectPath extentRequest = source;
    extentPlugin->getCIMInstance(extentRequest, extents);
  }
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

void QEL_AssociatedComponentExtent::associatorNames(CIMObjectPath& path, std::string&,
                                                    std::vector<CIMObjectPath>& out, std::string& role,
                                                    std::string& resultRole, std::string& resultClass) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s", kEnter);
  if (!passesFilters(path, role, resultRole, resultClass)) return;
  std::vector<CIMInstance> found;
  const std::string sourceClass = path.getClassName();
  if (sourceClass == getAntecedent()) {
    // A pool path without its id names no logical drive.
    if (const std::optional<std::string> poolId = firstString({path.getKey("InstanceID")}, "InstanceID")) {
      CIMObjectPath query("", "", "", {stringProperty("SPInstanceID", *poolId, true)});
      CommonFunctions::GetVDChunks(query, kGroupedChunks, found);
      for (CIMInstance& chunk : found) chunk.setPath(extentPath(path, getDependent()));
    }
  } else if (sourceClass == getDependent()) {
    if (!poolOfChunk(path, found)) return;
  }
  for (const CIMInstance& instance : found) out.push_back(instance.getPath());
  KyvLogMsg(KYV_LOG_DEBUG, "%s", kExit);
}

HHR_NAMESPACE_END
