// The first fill over two rich controllers: every storage object in the
// cache under its type, none without keys.
#include "sim/scenarios/SimDemoScenario.h"
#include "tests/CIM_Providers/access/builders/BuilderFixture.h"

namespace accesstest {
namespace {

class TwoRichControllersTest : public BuilderTest {
 protected:
  TwoRichControllersTest() : BuilderTest(STORLIB_NS::rezsim::simTwoRichControllers()) {}
};

TEST_F(TwoRichControllersTest, TheFirstFillStoresEveryObjectOnceUnderItsType) {
  using Layout = STORLIB_NS::rezsim::SimRichLayout;
  // Per controller: the present drives; the SES-2 enclosure (the SAF-TE one
  // is not served) with its four slots and its enclosure element; the four
  // top-level logical drives and the hidden migration source above the
  // limit, each also a volume.
  const std::pair<uint32_t, size_t> expected[] = {
      {QEL_OBJ_PHYSICAL_DEVICE, 2 * Layout::kDrives},
      {QEL_OBJ_CONTROLLER, 2},
      {QEL_OBJ_STORAGE_VOLUME, 2 * 5},
      {QEL_OBJ_CONCRETE_POOL, 2 * 4},
      {QEL_OBJ_UPPER_LOGICAL_DRIVE, 2 * 1},
      {QEL_OBJ_ENCLOSURE, 2},
      {QEL_OBJ_SES_ELEMENT, 2 * 5},
  };
  for (const auto& [type, count] : expected) {
    const std::vector<CIMInstance> stored = instancesOf(readingSide(), type);
    EXPECT_EQ(stored.size(), count) << "type " << type;
    for (const CIMInstance& instance : stored) EXPECT_GT(instance.getPropertyCount(), 0u) << "type " << type;
  }
  const std::vector<CIMInstance> drives = instancesOf(readingSide(), QEL_OBJ_PHYSICAL_DEVICE);
  std::set<std::string> keys;
  for (const CIMInstance& drive : drives) keys.insert(row(drive, "DDDeviceID"));
  EXPECT_EQ(keys.size(), drives.size());
}

}  // namespace
}  // namespace accesstest
