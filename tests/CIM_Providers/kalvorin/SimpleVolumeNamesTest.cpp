// A simple volume made on an empty drive through the strict test object
// manager: its pool's capabilities and fixed setting name it "SIMPLE
// VOLUME", its volume setting "RAID SIMPLE VOLUME".
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/PoolBuilding.h"

namespace kalvorintest {
namespace {

// Two empty 1-GiB drives on the first controller.
struct TwoEmptyDrives {
  static SimScenario scenario() { return testsupport::drivesOfSizes(std::vector<uint32_t>(2, kGiB)); }
  static ClassKeys classKeys() { return {}; }
};

using SimpleVolumeNames = PoolBuilding<ClassWalk<KalvorinHost<TwoEmptyDrives>>>;

TEST_F(SimpleVolumeNames, TheVolumeSettingSaysRaidSimpleVolume) {
  ASSERT_TRUE(storageSideIsUp());
  const Reply created = call(controllerPath(), "CreateVD", createVDArgs({chunk(0, 204800, 128)}, "simple", 15, 0));
  ASSERT_EQ(created.value, 0u) << renderNamed(created.out) << moduleLog();
  ASSERT_FALSE(created.out.empty());
  const std::string id = "0_" + std::to_string(created.out[0].data.value.uint32);
  // A rescan refreshes the cache once the provider's configuration holds
  // the new drive (until the cache has its pool, the pool is not found).
  ASSERT_TRUE(eventually([&] {
    const std::vector<std::string> events = invoke(poolPath(id.c_str()), "GetVDPartition", broker->newArgs()).events;
    return !events.empty() && events.front() == "data uint32=0";
  }));
  invoke(controllerPath(), "Rescan", broker->newArgs());
  const auto nameOf = [&](const char* className) {
    const std::vector<std::string> found = got(broker->newPath(kNs, className, {{"InstanceID", broker->text(id)}}));
    if (found.empty()) return std::string();
    const size_t at = found[0].find("ElementName:string=\"");
    return at == std::string::npos ? std::string("none")
                                   : found[0].substr(at + 20, found[0].find('"', at + 20) - at - 20);
  };
  ASSERT_TRUE(eventually([&] { return !nameOf("QEL_VolumeStorageSetting").empty(); }));
  EXPECT_EQ(nameOf("QEL_ConcreteStoragePoolCapabilities"), "SIMPLE VOLUME");
  EXPECT_EQ(nameOf("QEL_ConcreteFixedStorageSettings"), "SIMPLE VOLUME");
  EXPECT_EQ(nameOf("QEL_VolumeStorageSetting"), "RAID SIMPLE VOLUME");
}

}  // namespace
}  // namespace kalvorintest
