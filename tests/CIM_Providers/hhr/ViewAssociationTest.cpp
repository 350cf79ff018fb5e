// The associations of the flattened views over controllers 0, 1, 10 and 12:
// each one's pairs (a sample that must be there, one that must not), the
// space a volume takes from its pool, the SSD-cache pairs within one
// controller, and the association operations from one end.
#include "tests/CIM_Providers/hhr/ViewTestSupport.h"

namespace hhrtest {
namespace {

class ViewAssociations : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    seedViews(true);
  }
  static bool has(const std::vector<std::string>& pairs, const std::string& pair) {
    return std::find(pairs.begin(), pairs.end(), pair) != pairs.end();
  }
};

TEST_F(ViewAssociations, PairsOfEveryViewAssociation) {
  struct Case {
    const char* association;
    const char* antecedentKey;
    const char* dependentKey;
    size_t count;
    std::string present;
    std::string absent;
  };
  const Case cases[] = {
      {"QEL_SystemComponent", "Name", "Name", 4, "hostA > qelController_10", ""},
      {"QEL_DiskDriveViewSystemDeviceView", "Name", "DDDeviceID", 7, "qelController_10 > 10_0_3",
       "qelController_1 > 10_0_3"},
      {"QEL_VolumeViewSystemDeviceView", "Name", "SVDeviceID", 5, "qelController_12 > 12_0",
       "qelController_1 > 12_0"},
      {"QEL_HostedStoragePoolView", "Name", "SPInstanceID", 7, "qelController_10 > 10_0",
       "qelController_1 > 10_0"},
      {"QEL_VolumeViewSystemDeviceViewView", "Name", "SVDeviceID", 5, "qelController_10 > 10_01",
       "qelController_1 > 10_01"},
      {"QEL_DiskDriveViewSystemDeviceViewView", "CSName", "DDDeviceID", 7, "qelController_1 > 1_0_20",
       "qelController_1 > 10_0_3"},
      // A source pool's partner on its own controller only.
      {"QEL_ParentToChildPoolViewView", "SPInstanceID", "SPInstanceID", 2, "0_64 > 0_1", "10_64 > 0_0"},
      {"QEL_CSBaseInstance", "Name", "CSName", 4, "qelController_10 > qelController_10",
       "qelController_1 > qelController_10"},
      {"QEL_CSPBaseInstance", "InstanceID", "SPInstanceID", 7, "10_0 > 10_0", "1_0 > 10_0"},
      {"QEL_DDBaseInstance", "DeviceID", "DDDeviceID", 7, "10_0_3 > 10_0_3", "1_0_2 > 10_0_3"},
      {"QEL_PSPBaseInstance", "InstanceID", "SPInstanceID", 4, "10 > 10", "1 > 10"},
      {"QEL_SVBaseInstance", "DeviceID", "SVDeviceID", 5, "12_0 > 12_0", "1_0 > 12_0"},
      {"QEL_ContainerView", "Tag", "DDDeviceID", 7, "qel_1 > 1_0_20", "qel_1 > 10_0_3"},
      // Same controller text, same number: "10_01" is logical drive 1 of
      // controller 10.
      {"QEL_ConcretePoolToVolumeAllocatedFromStoragePoolViewView", "SPInstanceID", "SVDeviceID", 4, "10_1 > 10_01",
       "0_0 > 1_0"},
      // Each controller's own SSD cache: 1_0 has none, 0_3 uses none, the
      // cache itself is never cached.
      {"QEL_ConcreteStoragePoolVandrelledBy", "SPInstanceID", "SPInstanceID", 3, "10_1 > 10_0", "0_2 > 1_0"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> pairs = pairsOf(c.association, c.antecedentKey, c.dependentKey);
    EXPECT_EQ(pairs.size(), c.count) << c.association;
    EXPECT_TRUE(has(pairs, c.present)) << c.association << " lacks " << c.present;
    if (!c.absent.empty()) { EXPECT_FALSE(has(pairs, c.absent)) << c.association << " has " << c.absent; }
    // The names are the instances' paths, in the same order.
    const Answer names = p->names(p->path(kNs, c.association));
    EXPECT_EQ(names.paths.size(), c.count) << c.association;
  }
  // In the order of the ends: controllers outer, pools inner.
  EXPECT_EQ(pairsOf("QEL_HostedStoragePoolView", "Name", "SPInstanceID"),
            (Ids{"qelController_0 > 0_0", "qelController_0 > 0_1", "qelController_0 > 0_2", "qelController_0 > 0_3",
                 "qelController_1 > 1_0", "qelController_10 > 10_0", "qelController_10 > 10_1"}));
  EXPECT_EQ(pairsOf("QEL_ConcreteStoragePoolVandrelledBy", "SPInstanceID", "SPInstanceID"),
            (Ids{"0_2 > 0_0", "0_2 > 0_1", "10_1 > 10_0"}));
}

TEST_F(ViewAssociations, SpaceAVolumeTakesFromItsPool) {
  std::vector<std::string> consumed;
  for (const std::string& instance :
       p->enumerate(p->path(kNs, "QEL_ConcretePoolToVolumeAllocatedFromStoragePoolViewView")).instances) {
    const std::string body = instance.substr(instance.find('{'));
    consumed.push_back(body.substr(body.find("AFSPSpaceConsumed")));
  }
  // 2,097,152 blocks of 512 bytes; a volume without "SVBlockSize" takes 0.
  EXPECT_EQ(consumed, (Ids{"AFSPSpaceConsumed:uint64=1073741824}", "AFSPSpaceConsumed:uint64=0}",
                           "AFSPSpaceConsumed:uint64=4194304}", "AFSPSpaceConsumed:uint64=2048}"}));
}

// A get of an SSD-cache pair answers only a pair the enumeration yields.
TEST_F(ViewAssociations, GetOfAnSsdCachePair) {
  const Answer all = p->names(p->path(kNs, "QEL_ConcreteStoragePoolVandrelledBy"));
  ASSERT_EQ(all.paths.size(), 3u);
  auto get = [&](const std::string& by, const std::string& cached) {
    std::vector<std::pair<std::string, CMPIData>> keys;
    CMPIData byRef{};
    byRef.type = CMPI_ref;
    byRef.state = CMPI_goodValue;
    byRef.value.ref = pool("QEL_ConcreteStoragePoolView", by);
    CMPIData cachedRef = byRef;
    cachedRef.value.ref = pool("QEL_ConcreteStoragePoolView", cached);
    keys.emplace_back("VandrelledBy", byRef);
    keys.emplace_back("Vandrelled", cachedRef);
    return p->get(p->broker.newPath(kNs, "QEL_ConcreteStoragePoolVandrelledBy", keys)).instances.size();
  };
  EXPECT_EQ(get("10_1", "10_0"), 1u);
  for (const auto& unrelated : std::vector<std::pair<const char*, const char*>>{
           {"0_2", "1_0"}, {"0_2", "0_3"}, {"0_0", "0_1"}, {"10_1", "0_0"}, {"0_2", "9_9"}}) {
    EXPECT_EQ(get(unrelated.first, unrelated.second), 0u) << unrelated.first << " " << unrelated.second;
  }
}

// From a controller: the far ends through the association named; an
// unrelated source gets an empty answer.
TEST_F(ViewAssociations, OperationsFromTheControllerEnd) {
  CMPIObjectPath* ten = controller("qelController_10");
  const Answer named = p->associatorNames(ten, "QEL_HostedStoragePoolView");
  EXPECT_EQ(valuesOf(named.paths, "SPInstanceID"), (Ids{"10_0", "10_1"}));
  const Answer references = p->references(ten, "QEL_HostedStoragePoolView");
  EXPECT_EQ(references.instances.size(), 2u);
  // The far ends whole, as their own class answers them.
  SimResult* result = p->broker.newResult();
  const Answer associators = HhrProvider::answerOf(
      p->association->ft->associators(p->association, p->broker.newContext(), &result->face, ten,
                                      "QEL_HostedStoragePoolView", nullptr, nullptr, nullptr, nullptr),
      result);
  EXPECT_EQ(valuesOf(associators.instances, "SPInstanceID"), (Ids{"10_0", "10_1"}));
  ASSERT_EQ(associators.instances.size(), 2u);
  EXPECT_NE(associators.instances[1].find("SPIsAVandrell3:boolean=true"), std::string::npos);

  CMPIObjectPath* none = controller("qelController_7");
  EXPECT_TRUE(p->associatorNames(none, "QEL_HostedStoragePoolView").paths.empty());
  EXPECT_TRUE(p->references(none, "QEL_HostedStoragePoolView").instances.empty());
  EXPECT_TRUE(p->associatorNames(pool("QEL_ConcreteStoragePoolView", "7_0"), "QEL_ConcreteStoragePoolVandrelledBy")
                  .paths.empty());
  // The SSD-cache association from its cache.
  EXPECT_EQ(valuesOf(p->associatorNames(pool("QEL_ConcreteStoragePoolView", "0_2"),
                                        "QEL_ConcreteStoragePoolVandrelledBy")
                         .paths,
                     "SPInstanceID"),
            (Ids{"0_0", "0_1"}));
}

// With no drive view, the drive associations answer nothing and no error.
TEST_F(ViewAssociations, NoDriveViews) {
  p->reset("hostA");
  for (const char* association : {"QEL_ContainerView", "QEL_DDBaseInstance", "QEL_DiskDriveViewSystemDeviceView"}) {
    const Answer answer = p->enumerate(p->path(kNs, association));
    EXPECT_EQ(answer.rc, CMPI_RC_OK) << association;
    EXPECT_TRUE(answer.instances.empty()) << association;
  }
}

}  // namespace
}  // namespace hhrtest
