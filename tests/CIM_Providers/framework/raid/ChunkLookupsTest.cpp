// The chunk lookups through the gateway's routine table, with a gateway
// double that answers "Partition" from fixtures and the instance cache double.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

using namespace CIM_NS::fwf;
using fwtest::FakeCache;
using fwtest::keyOf;
using fwtest::LogCapture;
using fwtest::stringOf;
using fwtest::stringValue;

namespace {

const char kHost[] = "host1";
const char kNamespace[] = "root/kyv/qel/smi_15";

// A routine table of two listings: each answers the chunks filed under the
// path's first key value, or fails (10), or answers without "Partition".
class PartitionGateway : public StorageGateway {
 public:
  PartitionGateway() : guard_(KyvMutexInit()) {}
  ~PartitionGateway() { KyvMutexDelete(&guard_); }
  KyvMutexHandle getStorlibGuard() override { return guard_; }
  uint32_t initialize(bool, bool, bool, bool) override { return 0; }
  uint32_t terminate() override { return 0; }
  uint32_t modifyInstance(_eQELObjectType, std::vector<CIMProperty>&, std::vector<CIMProperty>&) override { return 0; }
  uint32_t execute(const CIMObjectPath& path, const std::string& routine, const CIMMethodParam& in,
                   CIMMethodParam& out) override {
    const std::vector<CIMProperty> keys = path.getKeyBindings();
    const std::string key = keys.empty() ? std::string() : stringValue(keys.front());
    calls.push_back(routine + " " + path.getClassName() + " " + (keys.empty() ? "" : keys.front().getName()) + "=" +
                    key + " @" + path.getHostName() + ":" + path.getNameSpace() +
                    " in=" + std::to_string(in.getArgumentCount()));
    if (routine != "GetPartition" && routine != "GetVDPartition") return 1;
    if (failing.count(key) != 0) return 10;
    if (withoutPartition.count(key) != 0) return 0;
    // A routine may hand its list over instead of copying it, as the
    // provider's own listing routines do.
    CIMValue<CIMInstance> answer = handsOver ? CIMValue<CIMInstance>(std::move(partitions[key]), true, false)
                                             : CIMValue<CIMInstance>(partitions[key], true, false);
    out.addArgument(CIMProperty("Partition", std::move(answer), false, PDT_INSTANCE_ARRAY, false));
    return 0;
  }

  bool handsOver = false;

  std::map<std::string, std::vector<CIMInstance>> partitions;
  std::set<std::string> failing;
  std::set<std::string> withoutPartition;
  std::vector<std::string> calls;

 private:
  KyvMutexHandle guard_;
};

// Installs the gateway and the cache; either can be made to answer null.
class LookupDoubles {
 public:
  LookupDoubles() {
    current() = this;
    StorageSide::Accessors accessors;
    accessors.gateway = [] {
      return current()->hasGateway ? static_cast<StorageGateway*>(&current()->gateway) : nullptr;
    };
    accessors.cacheManager = [](bool) {
      return current()->hasCache ? static_cast<InstanceCacheService*>(&current()->cache) : nullptr;
    };
    StorageSide::install(accessors);
  }
  ~LookupDoubles() {
    StorageSide::install(StorageSide::Accessors());
    current() = nullptr;
  }
  LookupDoubles(const LookupDoubles&) = delete;
  LookupDoubles& operator=(const LookupDoubles&) = delete;

  PartitionGateway gateway;
  FakeCache cache;
  bool hasGateway = true;
  bool hasCache = true;

 private:
  static LookupDoubles*& current() {
    static LookupDoubles* doubles = nullptr;
    return doubles;
  }
};

constexpr int kAbsent = -1;

// An extent as the listing routines hand it back: class "QEL_StorageExtent",
// a keyless path of the request's host and namespace.
CIMInstance extent(const std::string& id, int type, int group, const std::string& poolId = "") {
  CIMInstance chunk("QEL_StorageExtent");
  chunk.setPath(CIMObjectPath(kHost, kNamespace, "QEL_StorageExtent", {}));
  chunk.addProperty(stringOf("SEDeviceID", id));
  if (type != kAbsent) {
    chunk.addProperty(CIMProperty("ChunkType",
                                  CIMValue<unsigned short>(static_cast<unsigned short>(type), false, false), false,
                                  PDT_UINT16, false));
  }
  if (group != kAbsent) {
    chunk.addProperty(CIMProperty("GroupNum",
                                  CIMValue<unsigned short>(static_cast<unsigned short>(group), false, false), false,
                                  PDT_UINT16, false));
  }
  if (!poolId.empty()) chunk.addProperty(stringOf("PoolId", poolId));
  return chunk;
}

// One drive's listing: chunks of logical drives, free extents, spares in
// and outside logical drives and groups, and chunks that lack or mistype a
// property, each placed after a chunk whose value would select it.
std::vector<CIMInstance> partitionFixture() {
  CIMInstance mistyped = extent("I", kAbsent, 65535);
  mistyped.addProperty(stringOf("ChunkType", "2"));
  return {
      extent("A", 1, 5, "0_1"),      // ordinary chunk of a group
      extent("B", 2, 65535),         // free extent
      extent("C", 3, 5, "0_1"),      // spare chunk inside a logical drive and a group
      extent("D", 3, 65535),         // spare chunk outside both
      extent("E", kAbsent, 65535),   // no ChunkType
      extent("F", 2, 5),             // free extent with a group
      extent("G", 1, 65535, "0_2"),  // ordinary chunk outside any group
      extent("H", 3, kAbsent),       // no GroupNum
      mistyped,                      // ChunkType as text
  };
}

CIMObjectPath drivePath(const std::string& deviceId) {
  return CIMObjectPath(kHost, kNamespace, "QEL_DiskDriveView", {keyOf("DDDeviceID", deviceId)});
}

CIMObjectPath poolPath(const std::string& instanceId) {
  return CIMObjectPath(kHost, kNamespace, "QEL_ConcretePoolView", {keyOf("SPInstanceID", instanceId)});
}

// "id:class" of each chunk, in order.
std::vector<std::string> describe(const std::vector<CIMInstance>& chunks) {
  std::vector<std::string> out;
  for (CIMInstance chunk : chunks) {
    CIMProperty* id = chunk.getPropertyByName("SEDeviceID");
    out.push_back((id != nullptr ? stringValue(*id) : "?") + ":" + chunk.getClassName());
  }
  return out;
}

class ChunkLookups : public ::testing::Test {
 protected:
  LogCapture log;
  LookupDoubles doubles;
};


TEST_F(ChunkLookups, MasksSelectChunksByTypeGroupAndPool) {
  doubles.gateway.partitions["0_0_1"] = partitionFixture();
  doubles.gateway.partitions["0_1"] = partitionFixture();
  const std::string S = ":QEL_StorageExtent";
  const std::string C = ":QEL_ConcreteStorageExtent";
  struct Case {
    uint8_t mask;
    std::vector<std::string> drive;
    std::vector<std::string> logicalDrive;  // chunks only a group selects take the concrete class
  };
  const Case cases[] = {
      {1, {"B" + S, "F" + S}, {"B" + S, "F" + S}},
      {4, {"A" + S, "C" + S, "F" + S}, {"A" + C, "C" + C, "F" + C}},
      {5, {"A" + S, "B" + S, "C" + S, "F" + S}, {"A" + C, "B" + S, "C" + C, "F" + S}},
      {6, {"A" + S, "C" + S, "F" + S, "G" + S}, {"A" + S, "C" + C, "F" + C, "G" + S}},
      {8, {"D" + S, "H" + S}, {"D" + S, "H" + S}},
      {12, {"A" + S, "C" + S, "D" + S, "F" + S, "H" + S}, {"A" + C, "C" + C, "D" + S, "F" + C, "H" + S}},
      {16, {"D" + S}, {"D" + S}},
      {255,
       {"A" + S, "B" + S, "C" + S, "D" + S, "E" + S, "F" + S, "G" + S, "H" + S, "I" + S},
       {"A" + S, "B" + S, "C" + S, "D" + S, "E" + S, "F" + S, "G" + S, "H" + S, "I" + S}},
      {0xE0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mask " + std::to_string(c.mask));
    std::vector<CIMInstance> drive;
    CIMObjectPath path = drivePath("0_0_1");
    CommonFunctions::GetPDChunks(path, c.mask, drive);
    EXPECT_EQ(describe(drive), c.drive);

    std::vector<CIMInstance> logicalDrive;
    CIMObjectPath pool = poolPath("0_1");
    CommonFunctions::GetVDChunks(pool, c.mask, logicalDrive);
    EXPECT_EQ(describe(logicalDrive), c.logicalDrive);
  }
  EXPECT_EQ(doubles.gateway.calls.front(),
            "GetPartition QEL_DiskDriveView DDDeviceID=0_0_1 @host1:" + std::string(kNamespace) + " in=0");
  EXPECT_EQ(doubles.gateway.calls[1],
            "GetVDPartition QEL_ConcretePoolView SPInstanceID=0_1 @host1:" + std::string(kNamespace) + " in=0");
  EXPECT_TRUE(doubles.cache.queries.empty());
}

TEST_F(ChunkLookups, KeylessFormsVisitEveryCachedObject) {
  auto cachedKey = [](const std::string& className, const std::string& name, const std::string& value) {
    CIMInstance object(className);
    object.addCimKeyBinding(keyOf(name, value));
    return object;
  };
  doubles.cache.objects[QEL_OBJ_PHYSICAL_DEVICE] = {
      cachedKey("QEL_DiskDriveView", "DDDeviceID", "0_0_1"),
      cachedKey("QEL_DiskDriveView", "DDDeviceID", "0_0_2"),  // its routine fails
      CIMInstance("QEL_DiskDriveView"),                       // no keys: skipped
      cachedKey("QEL_DiskDriveView", "DDDeviceID", "0_0_3"),
  };
  doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {cachedKey("QEL_ConcretePoolView", "SPInstanceID", "0_1")};
  doubles.gateway.partitions["0_0_1"] = {extent("A", 1, 5, "0_1"), extent("B", 2, 65535)};
  doubles.gateway.failing.insert("0_0_2");
  doubles.gateway.partitions["0_0_3"] = {extent("C", 2, 65535)};
  doubles.gateway.partitions["0_1"] = {extent("A", 1, 5, "0_1"), extent("C", 3, 5, "0_1")};

  CIMObjectPath keyless("otherhost", "root/other", "QEL_DiskDriveView", {});
  std::vector<CIMInstance> out;
  CommonFunctions::GetPDChunks(keyless, 1, out);
  EXPECT_EQ(describe(out), (std::vector<std::string>{"B:QEL_ConcreteStorageExtent", "C:QEL_ConcreteStorageExtent"}));
  for (const CIMInstance& chunk : out) {
    EXPECT_EQ(chunk.getPath().getHostName(), "otherhost");
    EXPECT_EQ(chunk.getPath().getNameSpace(), "root/other");
    EXPECT_TRUE(chunk.getPath().getKeyBindings().empty());
  }
  EXPECT_EQ(doubles.gateway.calls.size(), 3u);
  EXPECT_EQ(log.count(LogCapture::debug("GetPartition failed to get Concrete Extent")), 1u);
  ASSERT_EQ(doubles.cache.queries.size(), 1u);
  EXPECT_EQ(doubles.cache.queries[0].type, QEL_OBJ_PHYSICAL_DEVICE);
  EXPECT_EQ(doubles.cache.queries[0].prefix, "");
  EXPECT_TRUE(doubles.cache.queries[0].keys.empty());
  EXPECT_TRUE(doubles.cache.queries[0].keysOnly);

  out.clear();
  CIMObjectPath keylessPool(kHost, kNamespace, "QEL_ConcretePoolView", {});
  CommonFunctions::GetVDChunks(keylessPool, 255, out);
  EXPECT_EQ(describe(out), (std::vector<std::string>{"A:QEL_ConcreteStorageExtent", "C:QEL_ConcreteStorageExtent"}));
  EXPECT_EQ(doubles.cache.queries.back().type, QEL_OBJ_CONCRETE_POOL);
  EXPECT_EQ(doubles.gateway.calls.back().substr(0, 40), "GetVDPartition QEL_ConcretePoolView SPIn");
}

// A chunk whose ChunkType was given another type code after it was added
// holds its number outside the member the code selects; a copy of the
// answer would not carry it, and a list handed over must be read the same.
TEST_F(ChunkLookups, AHandedOverAnswerIsReadAsACopyWouldBe) {
  for (bool handsOver : {false, true}) {
    SCOPED_TRACE(handsOver ? "handed over" : "copied");
    doubles.gateway.handsOver = handsOver;
    std::vector<CIMInstance>& listed = doubles.gateway.partitions["0_0_1"];
    listed = {extent("B", 2, 65535), extent("R", 2, 65535), extent("A", 1, 5, "0_1")};
    // Retyped in place: a copy or move of the chunk would already drop it.
    listed[1].getPropertyByName("ChunkType")->setType(PDT_UINT32);
    std::vector<CIMInstance> free;
    CIMObjectPath path = drivePath("0_0_1");
    CommonFunctions::GetPDChunks(path, 1, free);
    EXPECT_EQ(describe(free), (std::vector<std::string>{"B:QEL_StorageExtent"}));
  }
}

TEST(ChunkLookupFailures, MissingGatewayCacheOrArgumentLeavesTheListUnchanged) {
  LogCapture log;
  struct Case {
    const char* what;
    bool keyless;
    void (*arrange)(LookupDoubles&);
    const char* line;  // the one debug line, or empty for none
  };
  const Case cases[] = {
      {"no gateway", false, [](LookupDoubles& d) { d.hasGateway = false; }, "Failed to get REZ instance"},
      {"routine fails", false, [](LookupDoubles& d) { d.gateway.failing.insert("0_0_1"); },
       "GetPartition failed to get Concrete Extent"},
      {"no Partition argument", false, [](LookupDoubles& d) { d.gateway.withoutPartition.insert("0_0_1"); },
       "No valid data for Partition argument"},
      {"no chunks", false, [](LookupDoubles& d) { d.gateway.partitions["0_0_1"] = {}; }, "No chunk instances found"},
      {"keyless without cache", true, [](LookupDoubles& d) { d.hasCache = false; },
       "Failed to get Cache manager instance"},
      {"keyless without gateway", true, [](LookupDoubles& d) { d.hasGateway = false; }, "Failed to get REZ instance"},
      {"keyless, nothing cached", true, [](LookupDoubles& d) { d.cache.objects.clear(); }, ""},
      {"keyless, every routine fails", true, [](LookupDoubles& d) { d.gateway.failing.insert("0_0_1"); },
       "No chunk instances found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.reset();
    LookupDoubles doubles;
    CIMInstance cached("QEL_DiskDriveView");
    cached.addCimKeyBinding(keyOf("DDDeviceID", "0_0_1"));
    doubles.cache.objects[QEL_OBJ_PHYSICAL_DEVICE] = {cached};
    doubles.gateway.partitions["0_0_1"] = partitionFixture();
    c.arrange(doubles);

    std::vector<CIMInstance> out = {extent("kept", 1, 1)};
    CIMObjectPath path = c.keyless ? CIMObjectPath(kHost, kNamespace, "QEL_DiskDriveView", {}) : drivePath("0_0_1");
    CommonFunctions::GetPDChunks(path, 255, out);
    EXPECT_EQ(describe(out), (std::vector<std::string>{"kept:QEL_StorageExtent"}));
    if (*c.line != '\0') {
      EXPECT_TRUE(log.has(LogCapture::debug(c.line)));
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

TEST_F(ChunkLookups, LogicalDriveOfAChunkExtent) {
  // The drive 0_0_1 holds two chunks; the routine is asked on its path.
  doubles.gateway.partitions["0_0_1"] = {
      extent("0_0_1_4096", 1, 0, "0_3"), extent("0_0_1_9000", 1, 0, "0_70000"),  // logical-drive numbers beyond 16 bits
      extent("0_0_1_1", 2, 65535),                                               // matching extent without "PoolId"
      extent("0_0_1_7", 1, 0, "0_4"),    extent("0_0_1_7", 1, 0, "0_5"),         // the last match decides
  };
  doubles.gateway.failing.insert("0_0_2");
  struct Case {
    std::string instanceId;
    uint32_t expected;
  };
  const Case cases[] = {
      {"0_0_1_4096", 3}, {"0_0_1_9000", 70000}, {"0_0_1_1", 0}, {"0_0_1_7", 5}, {"0_0_1_5", 0}, {"0_0_2_0", 0},
  };
  for (const Case& c : cases) {
    CIMObjectPath path(kHost, kNamespace, "QEL_StorageExtent", {keyOf("InstanceID", c.instanceId)});
    EXPECT_EQ(CommonFunctions::GetVdID(path), c.expected) << c.instanceId;
  }
  EXPECT_EQ(doubles.gateway.calls.front(),
            "GetPartition QEL_DiskDriveView DDDeviceID=0_0_1 @host1:" + std::string(kNamespace) + " in=0");

  doubles.gateway.calls.clear();
  CIMObjectPath withoutId(kHost, kNamespace, "QEL_StorageExtent", {});
  EXPECT_EQ(CommonFunctions::GetVdID(withoutId), 0u);
  EXPECT_TRUE(doubles.gateway.calls.empty());
}

}  // namespace
