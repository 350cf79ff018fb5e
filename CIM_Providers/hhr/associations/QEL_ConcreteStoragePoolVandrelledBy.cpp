/*
 * Pairs pool views of one class with each other, so both ends come from a single enumeration.
 * formAssocInstances sorts the pools into SSD-cache pools, indexed by controller, and pools that
 * use such a cache, then joins the two groups. The get and both enumerations call it afresh and
 * keep no state between requests. For example, "1_0" flagged as SSD-cache pool and "1_1" with a
 * setting of 2 share controller "1" and form one pair.
 */
#include "CIM_Providers/hhr/associations/QEL_ConcreteStoragePoolVandrelledBy.h"

#include <map>
#include <optional>
#include <string>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kClassName = "QEL_ConcreteStoragePoolVandrelledBy";
constexpr uint16_t kUsesSsdCache = 2;

// The text before the first "_" of the pool's identifier; absent when the
// pool has no identifier.
std::optional<std::string> controllerOf(const CIMInstance& pool) {
  // An absent result makes formAssocInstances pass the pool over, so pools without an identifier
  // are never grouped under one empty controller name.
  std::optional<std::string> id = firstString(pool, "SPInstanceID");
  if (!id || id->empty()) return std::nullopt;
  std::string controller = CommonFunctions::getStringAt(*id, 1);
  if (controller.empty()) return std::nullopt;
  return controller;
}

bool usesSsdCache(const CIMInstance& pool) {
  // An absent property compares unequal to 2, so a pool that lacks both settings counts as not
  // using the cache.
  return firstUint16(pool, "SPVandrellSetting") == kUsesSsdCache ||
         firstUint16(pool, "SPVandrellWriteCacheSetting") == kUsesSsdCache;
}

// Logs entry and exit of one operation.
class Traced {
 public:
  explicit Traced(const char* operation) : m_operation(operation) {
    KyvLogMsg(KYV_LOG_DEBUG, "Entering %s::%s", kClassName, m_operation);
  }
  // Logging in the destructor covers each way out of the operation, early returns and exceptions
  // included.
  ~Traced() { KyvLogMsg(KYV_LOG_DEBUG, "Exiting %s::%s", kClassName, m_operation); }
  Traced(const Traced&) = delete;
  Traced& operator=(const Traced&) = delete;

 private:
  // Only the pointer is kept, so the text must outlive the object; the callers pass string
  // literals.
  const char* m_operation;
};

}  // namespace

std::vector<CIMInstance> QEL_ConcreteStoragePoolVandrelledBy::formAssocInstances(const CIMObjectPath& path) {
  Traced traced("formAssocInstancesAndObjPaths");
  std::vector<CIMInstance> pools;
  // Only host and namespace are taken from the request, because its class is the association and
  // the enumeration needs the pool view class. Without a facade the pool list stays empty and so
  // does the result.
  CIMObjectPath poolPath(path.getHostName(), path.getNameSpace(), getAntecedent(), {});
  if (FrameworkFacade* facade = FrameworkFacade::getInstance()) facade->enumerateInstances(poolPath, pools);

  // Both containers hold positions in the pool list, which must therefore not change until the
  // pairs are built.
  std::map<std::string, size_t> ssdCacheOf;  // controller -> its first SSD-cache pool
  std::vector<size_t> cached;
  for (size_t i = 0; i < pools.size(); ++i) {
    std::optional<std::string> controller = controllerOf(pools[i]);
    if (!controller) continue;
    if (firstBoolean(pools[i], "SPIsAVandrell3").value_or(false)) {
      // emplace leaves an existing entry alone, so the first SSD-cache pool of a controller wins.
      // The flag is tested before the settings, which keeps such a pool out of the dependents even
      // if its own setting is 2.
      ssdCacheOf.emplace(*controller, i);
    } else if (usesSsdCache(pools[i])) {
      cached.push_back(i);
    }
  }

  std::vector<CIMInstance> out;
  const CIMObjectPath associationPath(path.getHostName(), path.getNameSpace(), kClassName, {});
  // Pairing waits until all pools are sorted, since an SSD-cache pool may be listed after the
  // pools that use it.
  for (size_t i : cached) {
    // The controller has a value here, because only pools that passed the check in the first loop
    // were put in the list.
    auto ssd = ssdCacheOf.find(*controllerOf(pools[i]));
    if (ssd == ssdCacheOf.end()) continue;
    CIMInstance association;
    association.setPath(associationPath);
    association.addProperty(referenceProperty(getAntecedentPropertyName(), pools[ssd->second].getPath()));
    association.addProperty(referenceProperty(getDependentPropertyName(), pools[i].getPath()));
    out.push_back(association);
  }
  return out;
}

void QEL_ConcreteStoragePoolVandrelledBy::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  Traced traced("getCIMInstance");
  // Builds all pairs and keeps those whose path equals the requested one; with no equal path the
  // output is left as it was.
  for (CIMInstance& association : formAssocInstances(path)) {
    if (association.getPath() == path) out.push_back(association);
  }
}

void QEL_ConcreteStoragePoolVandrelledBy::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out,
                                                             bool) {
  Traced traced("enumerateInstances");
  for (CIMInstance& association : formAssocInstances(path)) out.push_back(association);
}

void QEL_ConcreteStoragePoolVandrelledBy::enumerateInstanceNames(CIMObjectPath& path,
                                                                 std::vector<CIMObjectPath>& out) {
  Traced traced("enumerateInstanceNames");
  for (const CIMInstance& association : formAssocInstances(path)) out.push_back(association.getPath());
}

HHR_NAMESPACE_END
