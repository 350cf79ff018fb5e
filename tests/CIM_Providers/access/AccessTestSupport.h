#pragma once
// Fixtures of the storage access tests: both cache sides emptied per test,
// the module log read back, fat instances as the cache builders make them,
// and observers that record every delivery.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/events/RezIfPluginManagr.h"
#include "CIM_Providers/access/instances/RezCIMInstanceWrapper.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

namespace accesstest {

using namespace CIM_NS::access;
using fwtest::LogCapture;

inline _eQELObjectType typeOf(uint32_t value) { return static_cast<_eQELObjectType>(value); }

inline std::vector<std::string> namesOf(const CIMInstance& instance) {
  std::vector<std::string> names;
  for (const CIMProperty& property : instance.getPropertyList()) names.push_back(property.getName());
  return names;
}

inline std::string firstString(const CIMProperty& property) { return fwtest::stringValue(property); }

// How many instances of the type a side holds.
inline size_t countOf(QelCacheManager& side, uint32_t type) {
  std::vector<CIMInstance> out;
  side.getRepositoryObject(typeOf(type), "", {}, false, out);
  return out.size();
}

// A string key with the key flag, as the cache's own lookups make them.
inline CIMProperty keyOf(const std::string& name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, true);
}

// A fat controller instance: the computer system's identity keys, a
// target-port key and PCI identifier, and an initiator-port array key.
inline rezCIMInstanceWrapper controllerInstance(unsigned controller) {
  rezCIMInstanceWrapper instance;
  instance.rezAddProp<std::string>("CSCreationClassName", "QEL_ControllerComputerSystem", true, true);
  instance.rezAddProp<std::string>("CSName", "qelController_" + std::to_string(controller), true, true);
  instance.rezAddProp<unsigned short>("CSNoOfReadyDrives", 4, false, false);
  instance.rezAddProp<std::string>("DADeviceID", "port_" + std::to_string(controller), true, false);
  instance.rezAddProp<unsigned short>("DAPCIVendor", 0x9005, false, false);
  instance.rezAddProp<std::string>("SPInstanceID", "ports_" + std::to_string(controller), true, false);
  instance.rezAddProp<std::string>("SPElementName", "Initiator ports", false, false);
  return instance;
}

inline rezCIMInstanceWrapper logicalDriveInstance(const std::string& id, unsigned size) {
  rezCIMInstanceWrapper instance;
  instance.rezAddProp<std::string>("SPInstanceID", id, true, true);
  instance.rezAddProp<unsigned int>("SPSize", size, false, false);
  return instance;
}

inline rezCIMInstanceWrapper deviceInstance(const std::string& id) {
  rezCIMInstanceWrapper instance;
  instance.rezAddProp<std::string>("DDDeviceID", id, true, true);
  instance.rezAddProp<std::string>("SEDeviceID", id, true, false);
  instance.rezAddProp<unsigned short>("DDPowerState", 1, false, false);
  return instance;
}

// The reading side (new) and the building side (old) of a thread that does
// not update the cache.
inline QelCacheManager& readingSide() { return *QelCacheManager::getInstance(true); }
inline QelCacheManager& buildingSide() { return *QelCacheManager::getInstance(false); }

// Both sides empty and the log read back.
class CacheTest : public ::testing::Test {
 protected:
  CacheTest() {
    readingSide().flushCache();
    buildingSide().flushCache();
    log.reset();
  }
  ~CacheTest() override {
    readingSide().flushCache();
    buildingSide().flushCache();
  }

  LogCapture log;
};

// One delivery as an observer saw it.
struct Delivery {
  uint32_t type;
  uint32_t event;
  std::vector<CIMProperty> keys;
  std::vector<CIMProperty> properties;
};

// Records the deliveries of every type it is registered for. The registry
// keeps its observers for the life of the process, so the recorders live as
// long and are only emptied between tests.
class RecordingObserver : public EventObserver {
 public:
  void EventNotify(_eQELObjectType type, _eQELEventType event, std::string timeStamp, std::vector<CIMProperty>& keys,
                   std::vector<CIMProperty>& properties) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    EXPECT_FALSE(timeStamp.empty());
    m_deliveries.push_back({type, event, keys, properties});
  }
  std::vector<Delivery> take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Delivery> out;
    out.swap(m_deliveries);
    return out;
  }

 private:
  std::mutex m_mutex;
  std::vector<Delivery> m_deliveries;
};

// One recorder registered once for each accepted object type.
inline RecordingObserver& recorder() {
  static RecordingObserver* observer = [] {
    auto* made = new RecordingObserver();
    for (uint32_t type : {0u, 4u, 1u, 7u, 8u, 12u}) RezIfPluginManagr::getInstance()->pushPluginVec(typeOf(type), made);
    return made;
  }();
  return *observer;
}

}  // namespace accesstest
