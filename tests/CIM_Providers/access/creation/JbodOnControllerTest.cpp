// JBOD requests of the creation engine carried out on a simulated controller
// that offers JBODs: a request that names a drive holding a logical drive
// converts none of its drives, the conversions read back through the
// library, and the JBOD limit counts the JBODs the controller has.
#include <string>
#include <vector>

#include "tests/CIM_Providers/access/creation/CreationFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

constexpr uint32_t kJbodSupport = 1u << 27;
constexpr unsigned kOfferedDrives = 5;

rezsim::SimScenario drivesOfferedAsJbods() {
  rezsim::SimScenario scenario = testsupport::drivesOfSizes(std::vector<uint32_t>(kOfferedDrives, kGiB));
  scenario.controllers.at(0).identity.supplementFeatures |= kJbodSupport;
  return scenario;
}

class JbodOnController : public EngineTest {
 protected:
  JbodOnController() : EngineTest(drivesOfferedAsJbods()) { generousProfile(*this, kOfferedDrives); }

  // The drives the library reads as JBODs after reading the tree again.
  std::vector<unsigned> jbodsReadBack() {
    {
      StorlibGuardLock guard;
      library_.getSystemConfig();
    }
    std::vector<unsigned> jbods;
    for (unsigned d = 0; d < kOfferedDrives; ++d) {
      if (drive(d) != nullptr && drive(d)->jbod) jbods.push_back(d);
    }
    return jbods;
  }
  // The drives the simulated controller passes to the host.
  std::vector<unsigned> jbodsOnController() {
    std::vector<unsigned> jbods;
    for (const rezsim::SimDrive& d : controllers_.simulator().controller(0).spec().drives) {
      if (d.operations.jbod) jbods.push_back(d.target);
    }
    return jbods;
  }
};

TEST_F(JbodOnController, ARequestOverADriveHoldingALogicalDriveConvertsNone) {
  EXPECT_TRUE(jbodsReadBack().empty()) << "no drive is a JBOD before any conversion";
  // Another client makes a mirror on drives 0 and 1 after this tree was read.
  library_.createForReal = true;
  ASSERT_EQ(create("RAID 1", {0, 1}, 100 * kMiB, "held"), 0) << errorLog();
  library_.createForReal = false;
  library_.convertForReal = true;
  library_.calls.clear();

  // Drive 2 is converted, the controller refuses drive 1, drive 2 is given back.
  EXPECT_EQ(create("JBOD", {2, 1}, 0), 3);
  EXPECT_EQ(library_.operations(), (std::vector<std::string>{"createJBOD", "createJBOD", "deleteJBOD"}));
  EXPECT_TRUE(log.has(LogCapture::info("JBOD Creation Failed : ChannelID = 0, DeviceID = 1")));
  EXPECT_TRUE(jbodsOnController().empty());
  EXPECT_TRUE(jbodsReadBack().empty());

  // Read again, the tree shows drive 1 in use: refused before any conversion.
  generousProfile(*this, kOfferedDrives);
  library_.calls.clear();
  EXPECT_EQ(create("JBOD", {2, 1}, 0), 3);
  EXPECT_TRUE(library_.operations().empty());

  generousProfile(*this, kOfferedDrives);
  ASSERT_EQ(create("JBOD", {2, 3}, 0), 0) << errorLog();
  EXPECT_EQ(jbodsOnController(), (std::vector<unsigned>{2, 3}));
  EXPECT_EQ(jbodsReadBack(), (std::vector<unsigned>{2, 3}));

  // The limit counts the two JBODs there are: room for one more, not two.
  generousProfile(*this, kOfferedDrives);
  adapter()->maxJBODs = 2;
  library_.calls.clear();
  EXPECT_EQ(create("JBOD", {4}, 0), 3);
  EXPECT_TRUE(log.has(LogCapture::info("Can Not Create JBOD : JBOD Creation Has Reached Its Upper Limit")));
  EXPECT_TRUE(library_.operations().empty());
  adapter()->maxJBODs = 3;
  ASSERT_EQ(create("JBOD", {4}, 0), 0) << errorLog();
  EXPECT_EQ(jbodsReadBack(), (std::vector<unsigned>{2, 3, 4}));
}

}  // namespace
}  // namespace accesstest
