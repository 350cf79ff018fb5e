// The composite extents: one per cached concrete pool, from the pool view.
#include <gtest/gtest.h>

#include "CIM_Providers/hhr/extents/QELCompositeExtent.h"
#include "tests/CIM_Providers/hhr/extents/ExtentDoubles.h"

namespace hhrtest {
namespace {

// Checks how composite extents are built from the concrete-pool objects in the cache: their
// property values, lookup by DeviceID, refusals and empty answers. The fixture fills the cache
// double with three pools, and its helpers send a get or an enumeration to the provider, which
// reaches that cache through the accessors that ExtentDoubles installs. Tests change the cached
// pools between requests, and the next answer follows the changed cache. A copy of a pool lacking
// one property, the others kept with their flags, provokes the refusals.
CIMInstance without(CIMInstance pool, const std::string& name) {
  CIMInstance reduced(pool.getClassName());
  for (const CIMProperty& p : pool.getPropertyList()) {
    if (p.getName() != name) reduced.addProperty(p);
  }
  return reduced;
}

class CompositeExtentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {poolView("0_1", 5, 8192), poolView("0_2", 0, 100),
                                                   poolView("1_0", 15, 50)};
  }

  std::vector<CIMInstance> get(const std::vector<CIMProperty>& keys) {
    CIMObjectPath path = classPath("QEL_CompositeExtent", keys);
    std::vector<CIMInstance> found;
    composite.getCIMInstance(path, found);
    return found;
  }
  std::vector<CIMInstance> enumerate() {
    CIMObjectPath path = classPath("QEL_CompositeExtent");
    std::vector<CIMInstance> found;
    composite.enumerateInstances(path, found, false);
    return found;
  }

  // Declared before the provider, so the accessors are installed when it is constructed and
  // removed only after it is destroyed.
  ExtentDoubles doubles;
  QELCompositeExtent composite;
};

TEST_F(CompositeExtentTest, EachPoolGivesOneExtentWithItsSpaceAndRedundancy) {
  const std::vector<CIMInstance> found = enumerate();
  ASSERT_EQ(found.size(), 3u);
  // The whole text is compared, so order, types and key flags count too. The view holds no system
  // name: qelController_0 follows from the leading 0 of pool id 0_1.
  EXPECT_EQ(describeProperties(found[0]),
            "SystemCreationClassName:18=QEL_ControllerComputerSystem key;CreationClassName:18=QEL_CompositeExtent key;"
            "SystemName:18=qelController_0 key;DeviceID:18=0_1 key;ElementName:18=CompositeExtent_0_1;"
            "Primordial:0=false;NumberOfBlocks:24=8192;ConsumableBlocks:24=8192;BlockSize:24=512;"
            "DataRedundancy:20=2,;PackageRedundancy:20=1,;NoSinglePointOfFailure:0=true;IsConcatenated:0=false;"
            "IsBasedOnUnderlyingRedundancy:0=true;ExtentStatus:21=0,;OperationalStatus:21=2,32768,;");
  // RAID 0 and the simple volume keep no redundancy.
  EXPECT_EQ(describeProperties(found[1]).find("IsBasedOnUnderlyingRedundancy:0=false") != std::string::npos, true);
  EXPECT_EQ(describeProperties(found[2]).find("IsBasedOnUnderlyingRedundancy:0=false") != std::string::npos, true);
  EXPECT_EQ(stringsOf(found, "SystemName"),
            (std::vector<std::string>{"qelController_0", "qelController_0", "qelController_1"}));

  // The plain pool view has no stripe length, and the full text above has no ExtentStripeLength.
  // Once the first pool carries the value 4, the property appears.
  doubles.cache.objects[QEL_OBJ_CONCRETE_POOL].front().addProperty(uint16Property("SCExtentStripeLengthDefault", 4));
  EXPECT_NE(describeProperties(enumerate()[0]).find("ExtentStripeLength:24=4;"), std::string::npos);
}

TEST_F(CompositeExtentTest, GetReadsTheLeadingNumbersOfTheDeviceId) {
  struct Case {
    const char* deviceId;
    std::vector<std::string> found;
  };
  // Only the first two numbers count: 00_001 reads as 0 and 1, and text after the second is
  // ignored. A missing number, or one too large for 64 bits, gives an empty answer, not an
  // exception.
  const std::vector<Case> cases = {
      {"0_1", {"0_1"}},   {"00_001", {"0_1"}}, {"1_0_junk", {"1_0"}}, {"0_2x", {"0_2"}},
      {"0_9", {}},        {"0_x", {}},         {"x_1", {}},           {"1", {}},
      {"99999999999999999999_1", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stringsOf(get({fwtest::keyOf("DeviceID", c.deviceId)}), "DeviceID"), c.found) << c.deviceId;
  }
}

TEST_F(CompositeExtentTest, RefusalsNameTheMissingPieceAndOneIncompletePoolFailsTheEnumeration) {
  struct Case {
    const char* missing;
    uint32_t code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"SPInstanceID", 1, "PROP_SP_VIEW_SP_INSTANCEID not found"},
      {"SPDataSpace", 1, "PROP_SP_VIEW_SP_DATA_SPACE not found"},
      {"SCDataRedundancyDefault", 1, "PROP_SP_VIEW_SC_DATA_REDUNDANCY_DEF not found"},
      {"SCPackageRedundancyMax", 1, "PROP_SP_VIEW_SC_PACKAGE_REDUNDANCY_DEF not found"},
      {"SCNoSinglePointOfFailureDefault", 1, "PROP_SP_VIEW_SC_NO_SINGLE_FAILURE_DEF not found"},
      {"SPRAIDLevel", 1, "PROP_SP_VIEW_SP_RAID_LEVEL not found"},
      {"SPOperationalStatus", 1, "PROP_SP_VIEW_SP_OPER_STATUS not found"},
  };
  for (const Case& c : cases) {
    // The complete pool comes first, so the exception shows that an extent already buildable is
    // not returned alone. A name that poolView() does not set would remove nothing and fail the
    // check.
    doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {poolView("0_1", 5, 1), without(poolView("0_2", 5, 1), c.missing)};
    EXPECT_EQ(raised([&] { enumerate(); }), std::make_pair(c.code, std::string(c.message))) << c.missing;
  }
  // The cache still holds the incomplete pool of the last case, yet the refusal is about the
  // absent DeviceID key.
  EXPECT_EQ(raised([&] { get({fwtest::keyOf("SystemName", "qelController_0")}); }),
            std::make_pair(20u, std::string("Key is not proper for  QEL_CompositeExtent getInstance")));
  doubles.hasCache = false;
  EXPECT_EQ(raised([&] { enumerate(); }),
            std::make_pair(1u, std::string("Failed to retrieve objects of QEL_CompositeExtent")));
}

TEST_F(CompositeExtentTest, NoPoolOrNoPoolViewAnswersEmpty) {
  fwtest::LogCapture log;
  // Clearing keeps the type in the cache with no objects, which the double answers as success;
  // erasing it below gives code 3.
  doubles.cache.objects[QEL_OBJ_CONCRETE_POOL].clear();
  EXPECT_TRUE(enumerate().empty());
  // Must be checked before the erase, because the capture keeps the lines of both enumerations.
  EXPECT_FALSE(log.has(fwtest::LogCapture::debug(" Required pool not present in the cache")));
  doubles.cache.objects.erase(QEL_OBJ_CONCRETE_POOL);
  EXPECT_TRUE(enumerate().empty());
  EXPECT_TRUE(log.has(fwtest::LogCapture::debug(" Required pool not present in the cache")));
}

}  // namespace
}  // namespace hhrtest
