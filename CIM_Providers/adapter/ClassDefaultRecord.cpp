/*
 * Keeps, for each namespace and class, the property values read from a fresh instance, in one map
 * held for the module. Recording converts the instance before taking the lock and stores the
 * result under it; both lookups use the same lock and the same key.
 */
#include "CIM_Providers/adapter/ClassDefaultRecord.h"

#include <map>
#include <mutex>

#include "CIM_Providers/adapter/CMPIHelper.h"
#include "CIM_Providers/adapter/RequestedInstance.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/ModuleOwned.h"
#include "CIM_Providers/framework/values/CIMException.h"

CIM_ADAPTER_NAMESPACE_BEGIN

namespace {

// Both parts are lower-cased because CIM names compare without case: "Root/CIMv2" and "CIM_Foo"
// give "root/cimv2:cim_foo".
std::string recordKey(const std::string& nameSpace, const std::string& className) {
  return fwf::CommonFunctions::toLower(nameSpace) + ":" + fwf::CommonFunctions::toLower(className);
}

struct Record {
  std::mutex mutex;
  std::map<std::string, std::vector<fwf::CIMProperty>> classes;  // guarded by mutex
};

fwf::ModuleOwned<Record> kept;

Record& record() { return kept.get(); }

}  // namespace

bool classDefaultsKnown(const std::string& nameSpace, const std::string& className) {
  Record& held = record();
  std::lock_guard<std::mutex> lock(held.mutex);
  return held.classes.count(recordKey(nameSpace, className)) != 0;
}

void recordClassDefaults(const CMPIInstance* fresh, const fwf::CIMObjectPath& classPath) {
  std::vector<fwf::CIMProperty> defaults;
  try {
    CIMObjectPath path = classPath;
    CIMInstance made;
    HandedBack read;
    CMPIHelper::CMPIInstanceToFrameworkInstance(fresh, path, made);
    CMPIHelper::nullAndArrayProperties(fresh, read.nullNames, read.arrays, read.references);
    defaults = made.properties();
    // Of the second read only the arrays join the record; its null names and references are not
    // kept.
    defaults.insert(defaults.end(), read.arrays.begin(), read.arrays.end());
  } catch (const fwf::CIMException&) {
    return;
  }
  Record& held = record();
  std::lock_guard<std::mutex> lock(held.mutex);
  // Replaces an earlier entry. An empty list is stored too, so such a class still counts as known.
  held.classes[recordKey(classPath.getNameSpace(), classPath.getClassName())] = std::move(defaults);
}

std::vector<fwf::CIMProperty> recordedClassDefaults(const std::string& nameSpace, const std::string& className) {
  Record& held = record();
  std::lock_guard<std::mutex> lock(held.mutex);
  const auto found = held.classes.find(recordKey(nameSpace, className));
  // The copy is made while the lock is held, as a later recording may replace the stored vector.
  return found == held.classes.end() ? std::vector<fwf::CIMProperty>{} : found->second;
}

CIM_ADAPTER_NAMESPACE_END
