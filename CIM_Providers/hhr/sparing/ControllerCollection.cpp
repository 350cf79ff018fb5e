/*
 * Builds one collection instance per cached controller, with a row of constants choosing the class
 * served, the id prefix and whether redundancy-set properties are added. The enumeration does the
 * work: it checks the requested class, reads the controllers from the cache and appends an
 * instance for each one that has a name. Gets and name enumerations run that same enumeration and
 * then filter by path or keep just the paths, so its exceptions reach their callers too. No state
 * changes between requests.
 */
#include "CIM_Providers/hhr/sparing/ControllerCollection.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/sparing/SetProperties.h"

HHR_NAMESPACE_BEGIN

const ControllerCollectionRow kGlobalRedundancySetRow{"QEL_GlobalStorageRedundancySet",
                                                      "QELGlobalStorageRedundancySet", "GlobalRedundancySet", true};
// A provider keeps a reference to its row, not a copy, so a row must outlive it; these
// namespace-scope objects do.
const ControllerCollectionRow kFailoverCollectionRow{"QEL_FailoverStorageExtentsCollection",
                                                     "QELFailOverStorageExtentsCollection",
                                                     "FailOverExtentsCollection", false};

void ControllerCollection::trace(const char* word, const char* operation) const {
  KyvLogMsg(KYV_LOG_DEBUG, "%s %s::%s", word, row_.traceName, operation);
}

void ControllerCollection::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  static const char* const operation = "enumerateInstances";
  trace("Entering", operation);
  // Another class is no error: the caller gets an unchanged list, and the cache is not touched.
  if (!CommonFunctions::sameName(path.getClassName(), row_.className)) {
    trace("Exiting", operation);
    return;
  }
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) {
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", path.getClassName().c_str());
  }
  std::vector<CIMInstance> controllers;
  if (cache->getRepositoryObject(QEL_OBJ_CONTROLLER, "CS", {}, true, controllers) != 0) {
    KyvLogMsg(KYV_LOG_DEBUG, "enumerateInstances Failed");
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve controller objects");
  }
  const CIMObjectPath instancePath(path.getHostName(), path.getNameSpace(), path.getClassName(), {});
  for (const CIMInstance& controller : controllers) {
    const std::optional<std::string> name = firstString(controller, "Name");
    if (!name) continue;
    // The id takes the text after the first "_" of the controller's name: "qelController_0" gives
    // "GlobalRedundancySet_0" or "FailOverExtentsCollection_0". The sparing associations build the
    // same text to name a global set, so both sides must change together.
    const std::string id = std::string(row_.idPrefix) + "_" + CommonFunctions::getStringAt(*name, 2);
    CIMInstance collection;
    collection.setPath(instancePath);
    collection.addProperty(stringProperty("InstanceID", id, true));
    collection.addProperty(stringProperty("ElementName", id));
    if (row_.withSetProperties) {
      collection.addProperty(setUint16("RedundancyStatus", 0));
      collection.addProperty(setUint16Array("TypeOfSet", kSparingSetType));
      collection.addProperty(setUint32("MinNumberNeeded", 0));
      collection.addProperty(setUint32("MaxNumberSupported", 0));
    }
    out.push_back(collection);
  }
  trace("Exiting", operation);
}

void ControllerCollection::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  static const char* const operation = "getCIMInstance";
  trace("Entering", operation);
  std::vector<CIMInstance> every;
  enumerateInstances(path, every, false);
  // No match leaves the output as it was, without an exception.
  for (const CIMInstance& collection : every) {
    if (collection.getPath() == path) out.push_back(collection);
  }
  trace("Exiting", operation);
}

void ControllerCollection::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  static const char* const operation = "enumerateInstanceNames";
  trace("Entering", operation);
  std::vector<CIMInstance> every;
  enumerateInstances(path, every, false);
  for (const CIMInstance& collection : every) out.push_back(collection.getPath());
  trace("Exiting", operation);
}

HHR_NAMESPACE_END
