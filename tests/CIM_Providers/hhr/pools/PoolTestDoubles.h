#pragma once
// Storage-side doubles for the pool classes: a cache of controller instances
// and a gateway that records the routines it is asked to run, installed as
// the storage side for the life of one object.

#include <string>
#include <vector>

#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

namespace hhrtest {

using namespace CIM_NS::hhr;

inline CIMProperty textProperty(const std::string& name, const std::string& value, bool isKey = true) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), isKey, PDT_STRING, false);
}

inline std::string firstTextOf(const CIMProperty& property) {
  std::vector<std::string> values;
  property.getStringValue().getStringData(values);
  return values.empty() ? std::string() : values.front();
}

// Controller instances as the cache keeps them ("CSName" a key, the rest
// not); keys compared by value, "keys only" reducing to the keys.
class ControllerCache : public InstanceCacheService {
 public:
  uint32_t getRepositoryObject(_eQELObjectType type, std::string, std::vector<CIMProperty> keys, bool keysOnly,
                               std::vector<CIMInstance>& out) override {
    if (type != QEL_OBJ_CONTROLLER) return 3;
    uint32_t result = 1;
    for (const std::string& name : controllers) {
      bool matches = true;
      for (const CIMProperty& key : keys) matches = matches && key.getName() == "CSName" && firstTextOf(key) == name;
      if (!matches) continue;
      CIMInstance controller("QEL_ControllerView");
      controller.addProperty(textProperty("CSName", name));
      if (!keysOnly) controller.addProperty(textProperty("CSElementName", "controller", false));
      out.push_back(controller);
      result = 0;
    }
    return result;
  }
  std::vector<std::string> controllers{"qelController_0", "qelController_1"};
};

// Runs nothing: records each routine and answers the scripted result, or
// raises the scripted exception.
class RecordingGateway : public StorageGateway {
 public:
  KyvMutexHandle getStorlibGuard() override { return nullptr; }
  uint32_t initialize(bool, bool, bool, bool) override { return 0; }
  uint32_t terminate() override { return 0; }
  uint32_t modifyInstance(_eQELObjectType, std::vector<CIMProperty>&, std::vector<CIMProperty>&) override { return 0; }
  uint32_t execute(const CIMObjectPath&, const std::string& routine, const CIMMethodParam&, CIMMethodParam&) override {
    routines.push_back(routine);
    if (raise) throw CIMException(CIM_ERR_FAILED, "routine failed");
    return result;
  }
  std::vector<std::string> routines;
  uint32_t result = 0;
  bool raise = false;
};

// Installs the doubles; either can be made to answer null.
class StorageDoubles {
 public:
  StorageDoubles() {
    current() = this;
    StorageSide::Accessors accessors;
    accessors.gateway = []() -> StorageGateway* { return current()->hasGateway ? &current()->gateway : nullptr; };
    accessors.cacheManager = [](bool) -> InstanceCacheService* {
      return current()->hasCache ? &current()->cache : nullptr;
    };
    StorageSide::install(accessors);
  }
  ~StorageDoubles() {
    StorageSide::install(StorageSide::Accessors());
    current() = nullptr;
  }
  StorageDoubles(const StorageDoubles&) = delete;
  StorageDoubles& operator=(const StorageDoubles&) = delete;

  ControllerCache cache;
  RecordingGateway gateway;
  bool hasCache = true;
  bool hasGateway = true;

 private:
  static StorageDoubles*& current() {
    static StorageDoubles* doubles = nullptr;
    return doubles;
  }
};

}  // namespace hhrtest
