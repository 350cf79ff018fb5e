#pragma once
// The storage side of the extent and sparing tests: the instance cache with
// drive, controller and pool views, and a gateway whose chunk routines
// answer each drive's or logical drive's chunk list as the controller keeps
// it, or a failure code.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "tests/CIM_Providers/hhr/pools/PoolTestDoubles.h"

namespace hhrtest {

// The controller's answer for one drive or logical drive.
struct ChunkAnswer {
  uint32_t status = 0;
  std::vector<CIMInstance> chunks;
  bool withList = true;
};

// "GetPartition" reads "DDDeviceID", "GetVDPartition" "SPInstanceID"; any
// id without an answer gets 10, as the routines answer an unknown drive.
class ChunkGateway : public fwtest::FakeGateway {
 public:
  uint32_t execute(const CIMObjectPath& path, const std::string& routine, const CIMMethodParam&,
                   CIMMethodParam& out) override {
    const char* keyName = routine == "GetPartition" ? "DDDeviceID" : "SPInstanceID";
    const std::string id = fwtest::stringValue(path.getKey(keyName));
    calls.push_back(routine + "(" + id + ")");
    auto found = answers.find(id);
    if (found == answers.end()) return 10;
    if (found->second.status != 0) return found->second.status;
    if (found->second.withList) {
      out.addArgument(CIMProperty("Partition", CIMValue<CIMInstance>(found->second.chunks, true, false), false,
                                  PDT_INSTANCE_ARRAY, false));
    }
    return 0;
  }

  std::map<std::string, ChunkAnswer> answers;
  std::vector<std::string> calls;
};

// As the cache answers: a type it holds with no object is an empty success,
// a type it does not hold is 3, and an object without a property of the
// prefix is left out.
class ViewCache : public fwtest::FakeCache {
 public:
  uint32_t getRepositoryObject(_eQELObjectType type, std::string prefix, std::vector<CIMProperty> keys,
                               bool keysOnly, std::vector<CIMInstance>& out) override {
    if (failWith) return *failWith;
    if (objects.count(type) == 0) return 3;
    std::vector<CIMInstance> found;
    // A keyed query under a prefix returns every prefixed property, keys
    // only or not.
    const bool onlyKeys = keysOnly && (prefix.empty() || keys.empty());
    const uint32_t result = FakeCache::getRepositoryObject(type, prefix, keys, onlyKeys, found);
    // An object without a property of the prefix is not returned.
    for (CIMInstance& object : found) {
      if (prefix.empty() || object.getPropertyCount() != 0) out.push_back(object);
    }
    if (result == 1 && keys.empty()) return 0;
    return result;
  }
  std::optional<uint32_t> failWith;
};

class ExtentDoubles {
 public:
  ExtentDoubles() {
    current() = this;
    StorageSide::Accessors accessors;
    accessors.gateway = [] {
      if (!current()->hasGateway) return static_cast<StorageGateway*>(nullptr);
      if (current()->otherGateway != nullptr) return current()->otherGateway;
      return static_cast<StorageGateway*>(&current()->gateway);
    };
    accessors.raidMonitor = [] { return static_cast<RaidMonitorService*>(&current()->monitor); };
    accessors.eventManager = [] { return static_cast<EventManagerService*>(&current()->events); };
    accessors.cacheManager = [](bool) {
      return current()->hasCache ? static_cast<InstanceCacheService*>(&current()->cache) : nullptr;
    };
    StorageSide::install(accessors);
  }
  ~ExtentDoubles() {
    StorageSide::install(StorageSide::Accessors());
    current() = nullptr;
  }
  ExtentDoubles(const ExtentDoubles&) = delete;
  ExtentDoubles& operator=(const ExtentDoubles&) = delete;

  ChunkGateway gateway;
  ViewCache cache;
  fwtest::FakeMonitor monitor;
  fwtest::FakeEvents events;
  bool hasGateway = true;
  // A gateway that answers instead of the chunk gateway, when set.
  StorageGateway* otherGateway = nullptr;
  bool hasCache = true;

 private:
  static ExtentDoubles*& current() {
    static ExtentDoubles* doubles = nullptr;
    return doubles;
  }
};

// GroupNum and GroupSize of a chunk without a group place.
constexpr uint16_t kNoGroup = 65535;

// One chunk record as the chunk routines build it: sectors, the pool that
// uses it (none: no PoolId), type, group, place in the group and group size.
struct ChunkFacts {
  std::string drive;  // controller_channel_device
  uint64_t startSector;
  uint64_t sectors;
  std::optional<std::string> pool;
  uint16_t type;
  uint16_t groupNum;
  uint16_t group = 0;
  uint16_t groupSize = 3;
};

inline std::string chunkId(const ChunkFacts& c) { return c.drive + "_" + std::to_string(c.startSector * 512); }

inline CIMInstance chunkRecord(const ChunkFacts& c) {
  CIMInstance chunk("QEL_StorageExtent");
  chunk.addProperty(fwtest::stringOf("SystemCreationClassName", "QEL_ControllerComputerSystem", true, true));
  chunk.addProperty(fwtest::stringOf("SystemName", "qelController_" + c.drive.substr(0, c.drive.find('_')), true, true));
  chunk.addProperty(fwtest::stringOf("CreationClassName", "QEL_StorageExtent", true, true));
  chunk.addProperty(fwtest::stringOf("DeviceID", chunkId(c), true, true));
  chunk.addProperty(uint64Property("StartAddress", c.startSector * 512));
  chunk.addProperty(uint64Property("EndAddress", (c.startSector + c.sectors) * 512));
  if (c.pool) {
    chunk.addProperty(CIMProperty("PoolId", CIMValue<std::string>(std::vector<std::string>{*c.pool}, true, false),
                                  false, PDT_STRING_ARRAY, false));
  }
  chunk.addProperty(uint64Property("NumberOfBlocks", c.sectors));
  chunk.addProperty(uint64Property("BlockSize", 512));
  chunk.addProperty(uint16Property("ChunkState", 0));
  chunk.addProperty(uint16Property("ChunkType", c.type));
  chunk.addProperty(booleanProperty("IsReserverd", false));
  chunk.addProperty(uint16Property("Group", c.group));
  chunk.addProperty(uint16Property("GroupNum", c.groupNum));
  chunk.addProperty(uint16Property("GroupSize", c.groupSize));
  return chunk;
}

inline std::vector<CIMInstance> chunkRecords(const std::vector<ChunkFacts>& facts) {
  std::vector<CIMInstance> out;
  for (const ChunkFacts& c : facts) out.push_back(chunkRecord(c));
  return out;
}

// A disk-drive view object: its "DD" keys and, for a drive that has an
// extent, the "SE" properties (keys with both flags).
inline CIMInstance driveView(const std::string& id, bool withExtent, uint64_t blocks = 1000000) {
  const std::string system = "qelController_" + id.substr(0, id.find('_'));
  CIMInstance view("QEL_DiskDriveView");
  if (!withExtent) return view;
  view.addProperty(fwtest::stringOf("DDSystemCreationClassName", "QEL_ControllerComputerSystem", true, true));
  view.addProperty(fwtest::stringOf("DDSystemName", system, true, true));
  view.addProperty(fwtest::stringOf("DDCreationClassName", "QEL_DiskDrive", true, true));
  view.addProperty(fwtest::stringOf("DDDeviceID", id, true, true));
  view.addProperty(fwtest::stringOf("SESystemCreationClassName", "QEL_ControllerComputerSystem", true, true));
  view.addProperty(fwtest::stringOf("SESystemName", system, true, true));
  view.addProperty(fwtest::stringOf("SECreationClassName", "QEL_StorageExtent", true, true));
  view.addProperty(fwtest::stringOf("SEDeviceID", id, true, true));
  view.addProperty(uint64Property("SENumberOfBlocks", blocks));
  view.addProperty(booleanProperty("SEPrimordial", true));
  return view;
}

// A controller's object in the controller view.
inline CIMInstance controllerView(const std::string& number) {
  CIMInstance controller("QEL_ControllerView");
  controller.addProperty(fwtest::stringOf("CSCreationClassName", "QEL_ControllerComputerSystem", true, true));
  controller.addProperty(fwtest::stringOf("CSName", "qelController_" + number, true, true));
  return controller;
}

// A concrete pool's object in the pool view: the "SP" pool and "SC"
// capability values that the pool classes read.
inline CIMInstance poolView(const std::string& id, uint32_t level, uint64_t sectors) {
  CIMInstance pool("QEL_ConcreteStoragePoolView");
  pool.addProperty(fwtest::stringOf("SPInstanceID", id, true, true));
  pool.addProperty(fwtest::stringOf("SPPoolID", id));
  pool.addProperty(uint64Property("SPDataSpace", sectors));
  pool.addProperty(CIMProperty("SPRAIDLevel", CIMValue<unsigned int>(level, false, false), false, PDT_UINT32, false));
  pool.addProperty(uint16ArrayProperty("SPOperationalStatus", {2, 32768}));
  pool.addProperty(uint16Property("SCDataRedundancyDefault", 2));
  pool.addProperty(uint16Property("SCPackageRedundancyMax", 1));
  pool.addProperty(booleanProperty("SCNoSinglePointOfFailureDefault", true));
  return pool;
}

// The first string of each instance's property, in order.
inline std::vector<std::string> stringsOf(const std::vector<CIMInstance>& instances, const std::string& name) {
  std::vector<std::string> out;
  for (const CIMInstance& instance : instances) out.push_back(firstString(instance, name).value_or("<none>"));
  return out;
}

// A request that raises: its code and message.
inline std::pair<uint32_t, std::string> raised(const std::function<void()>& request) {
  try {
    request();
  } catch (const CIMException& e) {
    return {e.getErrCode(), e.getErrMessage()};
  }
  return {0, "<nothing raised>"};
}

}  // namespace hhrtest
