// Building the tree when the driver is missing, disabled, empty, failing or
// reporting counts past its arrays.
#include <cstring>
#include <fstream>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"
#include "RaidModel/Implementation/Harnoke/ZeltConfigBuilder.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "tests/RaidModel/Implementation/Harnoke/TieringTreeFixture.h"

using namespace zelt;

namespace {

// A device is listed although enabled is 0, so an adapter without children shows that the device
// list was not asked for, not that it was empty.
const char kDisabledDriver[] =
    "info name=\"tiering driver\" major=4 minor=1 build=7 features=0x20 adjustments=0x1 chunks=0x1008 "
    "levels=2 volumes=2 pools=4 enabled=0\n"
    "device number=1 name=\"sdb\" serial=\"S1\" capacity=2048 status=1\n";

// Holds a pool and a volume but no device line, so what is missing from the tree was left out and
// not absent from the driver.
const char kNoDevices[] =
    "info name=\"tiering driver\" enabled=1\n"
    "pool id=10 name=\"fast\" capacity=4096 chunk=2048 level=1\n"
    "volume id=20 name=\"v\" capacity=2048 features=0x100\n"
    "source volume=20 pool=10 maxchunks=1 used=2048\n";

// One device, one pool and one volume, sized to agree: the member range 0 to 4095 covers 4096
// sectors, which is two chunks of 2048, and the volume uses one of them.
const char kSmallTree[] =
    "info name=\"tiering driver\" enabled=1\n"
    "device number=1 name=\"sdb\" serial=\"S1\" capacity=4096 status=1\n"
    "pool id=10 name=\"fast\" capacity=4096 chunk=2048 level=1\n"
    "member pool=10 serial=\"S1\" first=0 last=4095 ranges=1\n"
    "volume id=20 name=\"v\" capacity=2048 features=0x100\n"
    "source volume=20 pool=10 maxchunks=1 used=2048\n";

// Lists the request codes of the whole journal, from row 0. A null buffer of size 0 asks for the
// entry alone, without the request's bytes.
std::vector<uint32_t> journalCodes() {
  std::vector<uint32_t> codes;
  for (long i = 0; i < jovsim_journal_count(); ++i) {
    JovSimJournalEntry entry{};
    jovsim_journal_entry(i, &entry, nullptr, 0);
    codes.push_back(entry.code);
  }
  return codes;
}

// Runs the body with the tiering debug logs present and answers what the
// error and trace logs received.
struct LoggedRun {
  std::string errors, trace;
};

// The order matters. The logs are emptied before initialization, so a line found later comes from
// this body. The tracer sits in an inner block so that its destructor runs before the cleanup. The
// files are read after the cleanup and removed last, since the result holds copies of their texts.
template <typename Body>
LoggedRun withTieringLogs(Body body) {
  const std::string logDir = testsupport::processTestRoot() + "/var/log/";
  std::ofstream(logDir + "zelttrace.txt", std::ios::trunc).close();
  std::ofstream(logDir + "zelterror.txt", std::ios::trunc).close();
  doStorDebugInitialization(STORLIB_ZELT);
  {
    StorDebugTracer call(STORLIB_ZELT, STOR_DEBUG_TRACE, "TieringTreeTest::run()");  // opens the trace log
    body();
  }
  doStorDebugCleanup(STORLIB_ZELT);
  LoggedRun run{tieringFileText(logDir + "zelterror.txt"),
                tieringFileText(logDir + "zelttrace.txt")};
  unlink((logDir + "zelttrace.txt").c_str());
  unlink((logDir + "zelterror.txt").c_str());
  return run;
}

// The driver's state is seeded as usual and only its node is taken away, so the empty tree follows
// from the missing node. The journal count of 0 shows that no request was tried.
TEST_F(TieringTreeTest, MissingNodeMeansNoDriver) {
  seed(kSmallTree);
  unlink(rooted("/dev/mapper/jov_dev").c_str());
  EXPECT_EQ(ZeltConfigBuilder::getControllerCount(), 0);
  std::unique_ptr<ZeltSystem> system;
  LoggedRun run = withTieringLogs([&] { system = builtSystem(); });
  EXPECT_EQ(system->getChildCount(), 0u);
  EXPECT_NE(run.trace.find("ZeltConfigBuilder::buildSystem - Driver not found"), std::string::npos) << run.trace;
  EXPECT_EQ(journalRows(), 0);
  Ret ret;
  EXPECT_EQ(system->getControllerCount(nullptr, ret), 0u);

  // The directory alone is not the driver; a node of another name neither.
  std::ofstream(rooted("/dev/mapper/other_dev")).close();
  EXPECT_EQ(ZeltConfigBuilder::findDriverOfType("jov_dev", true, 3), 0);
  EXPECT_EQ(ZeltConfigBuilder::findDriverOfType("other_dev", false, 0), 1);
  unlink(rooted("/dev/mapper/other_dev").c_str());
  EXPECT_EQ(ZeltConfigBuilder::getNodeForAdapterID(0, nullptr), nullptr);
}

// The name, the revisions and the three masks come from the information reply, so they are filled
// in even here; the journal holds that one request and no more.
TEST_F(TieringTreeTest, DisabledProductGivesAnAdapterWithoutChildren) {
  seed(kDisabledDriver);
  std::unique_ptr<ZeltSystem> system;
  LoggedRun run = withTieringLogs([&] { system = builtSystem(); });
  ZeltAdapter* adapter = adapterOf(*system);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->getChildCount(), 0u);
  EXPECT_FALSE(adapter->isVandrellPlusEnabled());
  EXPECT_EQ(adapter->getEnabledValue(), 0u);
  EXPECT_STREQ(adapter->getQuvexName(), "tiering driver");
  EXPECT_EQ(adapter->getMajorRevision(), 4u);
  EXPECT_EQ(adapter->getBuildRevision(), 7u);
  EXPECT_EQ(adapter->getFeature(FeatWBCache), 1u);
  EXPECT_EQ(adapter->getSupportedAdjustment(AdjustKnobTune), 1u);
  EXPECT_EQ(adapter->getSupportedChunk(ChunkSupported_4K), 1u);
  EXPECT_EQ(adapter->getNumberofLogicalDevices(), 0u);
  EXPECT_EQ(journalCodes(), (std::vector<uint32_t>{JOV_IOCTL_GET_INFO}));
  EXPECT_NE(run.trace.find("ZeltAdapter::build - vandrellPlus feature is disabled"), std::string::npos) << run.trace;
}

// The product is enabled here, so the device request does go out; with no device in its reply the
// building ends there, and the journal shows two codes.
TEST_F(TieringTreeTest, NoDevicesMeansPoolsAndVolumesAreNotRead) {
  seed(kNoDevices);
  auto system = builtSystem();
  ZeltAdapter* adapter = adapterOf(*system);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->getChildCount(), 0u);
  EXPECT_EQ(journalCodes(), (std::vector<uint32_t>{JOV_IOCTL_GET_INFO, JOV_IOCTL_GET_DEVICES}));
}

// The tree is built in the order information, devices, pools, volumes, and each case fails one
// step further on. What came before the failed step stays: when the pools request fails, the
// adapter keeps its one device and has no pools or volumes.
TEST_F(TieringTreeTest, FailedRequestsKeepWhatWasBuilt) {
  struct Case {
    const char* what;
    uint32_t code;
    bool adapter;
    size_t devices, pools, volumes;
    const char* error;
  };
  const Case cases[] = {
      {"daemon information", JOV_IOCTL_GET_INFO, false, 0, 0, 0, "****Error : getJovDaemonInfo method status = 3***"},
      {"devices", JOV_IOCTL_GET_DEVICES, true, 0, 0, 0, "****Error : getLogicalDeviceInfo method status = 3***"},
      {"pools", JOV_IOCTL_GET_TIERS, true, 1, 0, 0, "****Error : getTierInfo method status = 3***"},
      {"volumes", JOV_IOCTL_GET_VDS, true, 1, 1, 0, "****Error : getVirtualDeviceInfo method status = 3***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset and seeded anew for each case, so the cases do not build on one another.
    ASSERT_EQ(jovsim_reset(), 0);
    seed(kSmallTree);
    ASSERT_EQ(jovsim_fault(c.code, JOVSIM_FAULT_STATUS, 3, 0), 0);
    std::unique_ptr<ZeltSystem> system;
    LoggedRun run = withTieringLogs([&] { system = builtSystem(); });
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("ZeltAdapter: Line #"), std::string::npos);
    ZeltAdapter* adapter = adapterOf(*system);
    ASSERT_EQ(adapter != nullptr, c.adapter);
    // With no adapter there are no lists left to compare.
    if (adapter == nullptr) continue;
    EXPECT_EQ(adapter->getLogicalDevices().size(), c.devices);
    EXPECT_EQ(adapter->getVirtualPools().size(), c.pools);
    EXPECT_EQ(adapter->getVirtualVolumes().size(), c.volumes);
  }
  // A failing call (not a status) also leaves the system without an adapter.
  ASSERT_EQ(jovsim_fault(JOV_IOCTL_GET_INFO, JOVSIM_FAULT_CALL, 0, 0), 0);
  EXPECT_EQ(adapterOf(*builtSystem()), nullptr);
}

// The seed has one record of each kind, yet the lists grow to the full 256, 4 and 2: a node is
// made for each counted record, unused ones included, and the count stops at the size of the
// arrays.
TEST_F(TieringTreeTest, CountsPastTheArraysReadAsTheirMaxima) {
  seed(kSmallTree);
  for (uint32_t code : {JOV_IOCTL_GET_DEVICES, JOV_IOCTL_GET_TIERS, JOV_IOCTL_GET_VDS}) {
    ASSERT_EQ(jovsim_fault(code, JOVSIM_FAULT_COUNTS, 0, 0), 0);
  }
  auto system = builtSystem();
  ZeltAdapter* adapter = adapterOf(*system);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->getNumberofLogicalDevices(), 256u);
  EXPECT_EQ(adapter->getNumberofVirtualPools(), 4u);
  EXPECT_EQ(adapter->getNumberofVirtualVolumes(), 2u);
  EXPECT_EQ(adapter->getLogicalDevices().size(), 256u);
  EXPECT_EQ(adapter->getVirtualPools().size(), 4u);
  EXPECT_EQ(adapter->getVirtualVolumes().size(), 2u);
}

// The lengths are one less than the fields of 64, 32 and 8 bytes, because the node's own text
// gives up its last place to the terminator: a product name of 64 characters is read back as 63.
TEST_F(TieringTreeTest, UnterminatedTextsEndInsideTheirFields) {
  seed(kSmallTree);
  for (uint32_t code : {JOV_IOCTL_GET_INFO, JOV_IOCTL_GET_DEVICES, JOV_IOCTL_GET_TIERS, JOV_IOCTL_GET_VDS}) {
    ASSERT_EQ(jovsim_fault(code, JOVSIM_FAULT_UNTERMINATED, 0, 0), 0);
  }
  auto system = builtSystem();
  ZeltAdapter* adapter = adapterOf(*system);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(std::strlen(adapter->getQuvexName()), 63u);
  ASSERT_EQ(adapter->getLogicalDevices().size(), 1u);
  auto* device = dynamic_cast<ZeltLogicalDevice*>(adapter->getLogicalDevices()[0]);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(std::strlen(device->getLogicalDeviceName()), 31u);
  EXPECT_EQ(std::strlen(device->getWwid()), 7u);
  ASSERT_EQ(adapter->getVirtualPools().size(), 1u);
  auto* pool = dynamic_cast<ZeltVirtualPool*>(adapter->getVirtualPools()[0]);
  EXPECT_EQ(std::strlen(pool->getName()), 31u);
  EXPECT_EQ(std::strlen(pool->getDescription()), 63u);
}

}  // namespace
