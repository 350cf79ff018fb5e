// The controller's whole subtree built from the rich simulated controller in
// both firmware forms: the configuration text against a reviewed copy, what
// the tree must show, the text read back, a second build, and the failures
// that end the build or are only recorded.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidLib/Util/ByteRecord.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Channels/QelExpanderInfo.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "RaidModel/Implementation/Qel/Adapter/QelTreeBuild.h"
#include "sim/machine/SimFaults.h"
#include "sim/settings/SimSettings.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/support/ConfigurationTree.h"

namespace qeltest {
namespace {

using L = SimRichLayout;

std::string treeText(const RaidObject& root) {
  char* out = nullptr;
  XMLWriter writer(&out);
  writer.writeTree(&root);
  return out != nullptr ? std::string(out) : std::string();
}

template <class T>
std::vector<T*> childrenOf(const RaidObject& root, const char* kind) {
  std::vector<RaidObject*> found;
  root.getChildren(found, kind, true, true);
  std::vector<T*> out;
  for (RaidObject* o : found) out.push_back(static_cast<T*>(o));
  return out;
}

class TreeBuildTest : public QelTest, public ::testing::WithParamInterface<SimRichProfile> {
 protected:
  TreeBuildTest() : QelTest(simRichScenario(GetParam())) {}
  void SetUp() override {
    adapter_ = make(0);
    ASSERT_NE(nullptr, adapter_->getHandle());
  }
  void TearDown() override {
    if (adapter_ != nullptr) adapter_->deleteAllChildren();
  }
  bool cached() const { return GetParam() == SimRichProfile::Cached; }
  const char* profileName() const { return cached() ? "cached" : "classic"; }
  Ret build() {
    Ret ret;
    adapter_->buildChildren(ret);
    return ret;
  }
  LogicalDrive* logicalDrive(unsigned long id) const {
    for (LogicalDrive* d : adapter_->logicalDriveList)
      if (d->getAddr2().getLogicalDriveID() == id) return d;
    return nullptr;
  }

  std::unique_ptr<QelAdapter> adapter_;
};

TEST_P(TreeBuildTest, TheSubtreeTextIsTheReviewedOne) {
  build();
  const std::string text = treeText(*adapter_);
  EXPECT_EQ(goldenText(std::string(QEL_TEST_DATA_DIR) + "/tree-" + profileName() + ".xml", text), text);
}

TEST_P(TreeBuildTest, TheBuildAsksTheSsdCacheForDirtyData) {
  // The controller offers the SSD cache and its dirty-data query (bits 6
  // and 15 of its third supported-options word).
  sim_.locked([&] { sim_.controller(0).spec().firmware.supplementWords[144] |= 1u << 6 | 1u << 15; });
  for (const bool dirty : {true, false}) {
    SCOPED_TRACE(dirty);
    sim_.locked([&] { sim_.controller(0).spec().containers.ssdPool.dirty = dirty; });
    adapter_->vandrellDirty = !dirty;
    build();
    ASSERT_NE(0, adapter_->getFeature(featVandrellSupport));
    EXPECT_EQ(dirty, adapter_->vandrellDirty);
    adapter_->deleteAllChildren();
  }
}

TEST_P(TreeBuildTest, UpdatingOneDriveAndOneLogicalDriveAfterABuildChangesOnlyThem) {
  ASSERT_EQ(0, build().getReturn());
  const std::string before = treeText(*adapter_);
  // The controller changes: drive 0:1 predicts a failure, the RAID 1 gets a
  // new label; the built tree shows neither until it is refreshed.
  sim_.locked([&] {
    for (SimDrive& d : sim_.controller(0).spec().drives)
      if (d.bus == 0 && d.target == 1) d.smart.deviceStatus = 1;
  });
  LogicalDrive* raid1 = logicalDrive(L::kRaid1);
  ASSERT_NE(nullptr, raid1);
  ASSERT_EQ(0, raid1->setName("RENAMED").getReturn());
  ASSERT_EQ(before, treeText(*adapter_));

  Addr drive(adapter_->getAddr2().getAdapterID());
  drive.setChannelID(0);
  drive.setDeviceID(1);
  Addr logical(adapter_->getAddr2().getAdapterID());
  logical.setLogicalDriveID(L::kRaid1);
  EXPECT_EQ(0, adapter_->updatePhysicalDeviceProperties(drive).getReturn());
  EXPECT_EQ(0, adapter_->updateLogicalDeviceProperties(logical).getReturn());

  std::vector<std::string> a, b, changed;
  std::istringstream in1(before), in2(treeText(*adapter_));
  for (std::string line; std::getline(in1, line);) a.push_back(line);
  for (std::string line; std::getline(in2, line);) b.push_back(line);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) changed.push_back(b[i]);
  // The cached form still answers the renamed container's old record when
  // it is read alone, so only the drive's line changes there.
  ASSERT_EQ(cached() ? 1u : 2u, changed.size()) << (changed.empty() ? std::string() : changed[0].substr(0, 300));
  EXPECT_NE(std::string::npos, changed[0].find("pfaError=\"true\"")) << changed[0];
  if (!cached()) {
    EXPECT_NE(std::string::npos, changed[1].find("logicalName=\"RENAMED\"")) << changed[1];
  }
}

TEST_P(TreeBuildTest, TheStepsRunInOrderUnderTheirMarkers) {
  // The trace log is written while its file exists.
  std::ofstream(root_.file("var/log/qeltrace.txt")).flush();
  build();
  const std::string trace = fileText(root_.file("var/log/qeltrace.txt"));
  const char* const steps[] = {
      "QelAdapter::buildChildren(Ret &retOUT) IN",
      "--- GET ENCLOSURES ---",
      "Found 2 enclosures",
      "Found SES2 enclosure",
      "Found SAFTE enclosure",
      "--- GET PHYSICAL DEVICES ---",
      "Added entry to map [",
      "--- GET GLOBAL SPARES ---",
      "--- GET QelLogicalDriveInfo STRUCTURES ---",
      "ctr:0  cacheParams r:",
      "--- CREATE QelBasicLogicalDrive OBJECTS ---",
      "--- GET DEDICATED SPARES ---",
      "--- MAP SAFTE DEVICES TO ENCLOSURE SLOTS ---",
      "--- MAP HARDDRIVES TO ENCLOSURE,SLOT ---",
      "Setting values for harddrive, EnclosureID = 0",
      "--- MAP SES DEVICES TO SES ELEMENTS ---",
      "--- BUILD THE EXPANDER INFO LIST BASED ON ENCLOSURES LIST ---",
      "--- BUILD THE EXPANDER INFO LIST BASED ON ENCLOSURES LIST --- SUCCESSFUL for Expander 14",
      "--- INITIALIZE ADAPTER SAS PHY INFO ---",
      "--- INITIALIZE ADAPTER CONNECTOR MAP ---",
      "QelAdapter::buildChildren(Ret &retOUT) OUT",
  };
  size_t at = 0;
  for (const char* step : steps) {
    const size_t found = trace.find(step, at);
    ASSERT_NE(std::string::npos, found) << step << "\n" << trace.substr(at, 2000);
    at = found + 1;
  }
}

TEST_P(TreeBuildTest, TheTreeShowsSparesMigrationEnclosuresAndExpanders) {
  EXPECT_EQ(0, build().getReturn());

  // The six drives under their two channels, each with its attachment.
  EXPECT_EQ(2u, adapter_->channelList.size());
  ASSERT_EQ(cached() ? 6u : 7u, adapter_->hardDriveList.size());
  // The classic firmware still lists the global spare whose drive has gone:
  // a dead placeholder at its last address, a global spare.
  if (!cached()) {
    Addr gone(adapter_->getAddr2().getAdapterID());
    gone.setChannelID(1);
    gone.setDeviceID(3);
    auto* placeholder = static_cast<HardDrive*>(adapter_->getChild(gone, true));
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(1, static_cast<int>(placeholder->getSpareType()));
  }

  // The migration: source (state 5, morph type 1) before destination
  // (state 4, morph type 2), each naming the other.
  std::vector<LogicalDrive*> morphs;
  for (LogicalDrive* d : adapter_->logicalDriveList)
    if (d->morphType != 0) morphs.push_back(d);
  ASSERT_EQ(2u, morphs.size());
  EXPECT_EQ(1, static_cast<int>(morphs[0]->morphType));
  EXPECT_EQ(2, static_cast<int>(morphs[1]->morphType));
  EXPECT_EQ(static_cast<int>(morphs[1]->getAddr2().getLogicalDriveID()), morphs[0]->morphPartnerID);
  EXPECT_EQ(static_cast<int>(morphs[0]->getAddr2().getLogicalDriveID()), morphs[1]->morphPartnerID);

  // The SES-2 enclosure gets id 0 (its key's rank); the drives in its slots
  // carry its enclosure index and their slots.
  ASSERT_EQ(1u, adapter_->ses2EnclosureList.size());
  EXPECT_EQ(0u, adapter_->ses2EnclosureList[0]->getEnclosureID());
  for (uint32_t slot = 0; slot < 3; ++slot) {
    HardDrive* drive = adapter_->getHardDrive(slot);
    ASSERT_NE(nullptr, drive);
    auto* attach = static_cast<QelPhysicalDeviceAttach*>(drive->pAttachment);
    EXPECT_EQ(0u, attach->enclosureId);
    EXPECT_EQ(slot, attach->slotNum);
    EXPECT_NE(nullptr, attach->sesElement);
  }

  // The SAF-TE enclosure's slots name bus 1's drives.
  for (uint32_t slot = 0; slot < 3; ++slot) {
    Addr address(adapter_->getAddr2().getAdapterID());
    address.setChannelID(1);
    address.setDeviceID(slot);
    RaidObject* drive = adapter_->getChild(address, true);
    ASSERT_NE(nullptr, drive);
    auto* attach = static_cast<QelPhysicalDeviceAttach*>(drive->pAttachment);
    EXPECT_EQ(1u, attach->enclosureId);
    EXPECT_EQ(slot, attach->safteSlotNum);
  }

  // One expander, behind the SES-2 enclosure.
  const std::vector<_Expander_Info*> expanders = adapter_->getExpanderListInfo();
  ASSERT_EQ(1u, expanders.size());
  EXPECT_EQ(L::kSesTarget, recordU32(expanders[0]->bytes, EXP_TARGET));
  EXPECT_EQ(L::kSesBus, recordU32(expanders[0]->bytes, EXP_BUS));
  // The address as the controller gives it, most significant byte first.
  uint64_t address = 0;
  for (size_t i = 0; i < 8; ++i) address = address << 8 | expanders[0]->bytes[EXP_SAS_ADDRESS + i];
  EXPECT_EQ(L::kExpanderAddress, address);
}

// The controller keeps a migration's spares under the container that
// migrates: given one, the destination shows it among its spares for the
// whole migration.
TEST_P(TreeBuildTest, TheMigratingContainersDedicatedSpareIsAmongTheDestinationsSpares) {
  sim_.locked([&] {
    sim_.controller(0).spec().failover.dedicated[L::uidOf(L::kMigration)] = {L::kSleepingDrive};
  });
  ASSERT_EQ(0, build().getReturn());
  LogicalDrive* destination = nullptr;
  for (LogicalDrive* d : adapter_->logicalDriveList)
    if (d->morphType == 2) destination = d;
  ASSERT_NE(nullptr, destination);
  Addr sleepingAt(adapter_->getAddr2().getAdapterID());
  sleepingAt.setChannelID(L::busOf(L::kSleepingDrive));
  sleepingAt.setDeviceID(L::targetOf(L::kSleepingDrive));
  auto* sleeping = static_cast<HardDrive*>(adapter_->getChild(sleepingAt, true));
  ASSERT_NE(nullptr, sleeping);
  const std::vector<HardDrive*> spares = destination->getAssignedSpareVector();
  EXPECT_NE(std::find(spares.begin(), spares.end(), sleeping), spares.end());
}

TEST_P(TreeBuildTest, TheTextReadsBackWithEveryDriveAndChunkPair) {
  build();
  const std::string text = treeText(*adapter_);
  testsupport::ConfigurationTree read("<System typeName=\"System\" attachmentType=\"none\">\n" + text + "</System>\n");
  Adapter* copy = read.system.getAdapter(0);
  ASSERT_NE(nullptr, copy);
  ASSERT_EQ(adapter_->hardDriveList.size(), copy->hardDriveList.size());
  for (HardDrive* drive : adapter_->hardDriveList) {
    auto* found = dynamic_cast<HardDrive*>(copy->getChild(drive->getAddr2(), true));
    ASSERT_NE(nullptr, found) << drive->getAddr2().channelID << ":" << drive->getAddr2().deviceID;
    EXPECT_EQ(drive->getChunkVector().size(), found->getChunkVector().size());
  }
  ASSERT_EQ(adapter_->logicalDriveList.size(), copy->logicalDriveList.size());
  for (size_t i = 0; i < copy->logicalDriveList.size(); ++i) {
    LogicalDrive* drive = copy->logicalDriveList[i];
    EXPECT_EQ(adapter_->logicalDriveList[i]->getAddr2().getLogicalDriveID(), drive->getAddr2().getLogicalDriveID());
    std::vector<RaidObject*> chunks;
    drive->getChildren(chunks, "Chunk", false, true);
    for (RaidObject* object : chunks) {
      auto* half = static_cast<Chunk*>(object);
      EXPECT_EQ(drive, half->getConsumer());
      HardDrive* provider = half->getProviderHardDrive();
      if (provider == nullptr) continue;  // a nested drive's chunk
      auto* other = static_cast<Chunk*>(provider->getChild(half->getAddr2(), false));
      ASSERT_NE(nullptr, other);
      EXPECT_EQ(drive, other->getConsumer());
    }
  }
}

TEST_P(TreeBuildTest, ASecondBuildGivesTheSameTreeWithNoStaleRecords) {
  build();
  const std::string first = treeText(*adapter_);
  const size_t infos = adapter_->ldInfoList.size();
  build();
  EXPECT_EQ(first, treeText(*adapter_));
  ASSERT_EQ(infos, adapter_->ldInfoList.size());
  // Every drive's record is in the list, and every linked record's drive is
  // one of the tree's.
  std::vector<QelBasicLogicalDrive*> drives = childrenOf<QelBasicLogicalDrive>(*adapter_, "QelBasicLogicalDrive");
  for (QelBasicLogicalDrive* drive : drives) {
    EXPECT_NE(std::find(adapter_->ldInfoList.begin(), adapter_->ldInfoList.end(), drive->getInfo()),
              adapter_->ldInfoList.end());
  }
  for (QelLogicalDriveInfo* info : adapter_->ldInfoList) {
    if (info->logicalDrive == nullptr) continue;
    EXPECT_NE(std::find(drives.begin(), drives.end(), info->logicalDrive), drives.end());
  }
}

// Failures injected into the classic form, whose steps each ask the
// controller (the cached form answers spares and containers from the
// configuration read at the start).
class TreeBuildFailureTest : public QelTest {
 public:
  explicit TreeBuildFailureTest(SimRichProfile profile = SimRichProfile::Classic)
      : QelTest(simRichScenario(profile)) {}
  void TearDown() override {
    sim_.faults().clear();
    if (adapter_ != nullptr) adapter_->deleteAllChildren();
  }
  void failNext(int fibCommand, int ctCode, int count) {
    SimFault fault;
    fault.kind = SimFault::Kind::Errno;
    fault.fibCommand = fibCommand;
    fault.ctCode = ctCode;
    fault.value = EIO;
    fault.remaining = count;
    sim_.addFault(fault);
  }
  std::unique_ptr<QelAdapter> adapter_;
};

TEST_F(TreeBuildFailureTest, WhatEndsTheBuildAndWhatIsOnlyRecorded) {
  constexpr int kContainerCommand = 500, kPhyRead = 612;
  constexpr int kEnclosureCount = 1 << 16, kSpareList = 43, kContainerList = 58;
  struct Case {
    const char* name;
    std::function<void(TreeBuildFailureTest&)> inject;
    int returnCode;
    const char* logText;  // null: nothing logged for it
    bool logicalDrives;   // whether the build went on to the logical drives
  };
  const Case cases[] = {
      {"general information", [](TreeBuildFailureTest& t) { RezCloseAdapter(t.adapter_->getHandle()); }, -6,
       "*** Busy: RezGetGeneralInformation2Ex(hAdapter, 0, &tempInfo) ***", false},
      {"container query", [](TreeBuildFailureTest& t) { t.failNext(kContainerCommand, kContainerList, -1); }, -6,
       "*** Busy: RezGetContainerInfo2(getAdapterHandle(), FA_TRUE, pContainer, pContainerInfoGrabber, "
       "REZ_MAX_CONTAINER_INFO_EXTND_SIZE) ***",
       false},
      {"enclosure count", [](TreeBuildFailureTest& t) { t.failNext(kContainerCommand, kEnclosureCount, 1); }, -5,
       "RezEnclosureMgt(REZ_ECM_GET_EMP_COUNT) rezStatus=", true},
      {"global spares", [](TreeBuildFailureTest& t) { t.failNext(kContainerCommand, kSpareList, 1); }, -5,
       "RezFailoverSpace(x,x,REZ_FF_GET_GLOBAL_SPARE,x,x) rezStatus=", true},
      {"one PHY", [](TreeBuildFailureTest& t) { t.failNext(kPhyRead, -1, 1); }, -5,
       "RezGetAdapterSasPhyInfo() rezStatus=", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    adapter_ = make(0);
    const size_t logBefore = errorLog().size();
    c.inject(*this);
    Ret ret;
    adapter_->buildChildren(ret);
    sim_.faults().clear();
    const std::string log = errorLog().substr(logBefore);
    EXPECT_EQ(c.returnCode, ret.getReturn());
    if (c.logText != nullptr) {
      EXPECT_NE(std::string::npos, log.find(c.logText)) << log;
    }
    EXPECT_EQ(c.logicalDrives, !adapter_->logicalDriveList.empty());
    // A build that went on reaches the connectors at its end.
    EXPECT_EQ(c.logicalDrives, !adapter_->connectorList.empty());
    adapter_->deleteAllChildren();
    adapter_.reset();
  }
}

TEST_F(TreeBuildFailureTest, EachFailureLeavesItsMark) {
  // Without the enclosure list the processors are other devices.
  adapter_ = make(0);
  failNext(500, 1 << 16, 1);
  Ret ret;
  adapter_->buildChildren(ret);
  EXPECT_TRUE(adapter_->ses2EnclosureList.empty());
  EXPECT_TRUE(adapter_->enclosureList.empty());
  EXPECT_NE(std::string::npos, errorLog().find("Could not find a SAFTE enclosure to match processor device."));
  EXPECT_NE(std::string::npos, errorLog().find("Could not find a SES-2 enclosure to match device type 13."));
  adapter_->deleteAllChildren();

  // The global spare list that cannot be read leaves no placeholder; a PHY
  // that cannot be read is left out.
  failNext(500, 43, 1);
  failNext(612, -1, 1);
  adapter_->buildChildren(ret);
  Addr gone(adapter_->getAddr2().getAdapterID());
  gone.setChannelID(L::kVanishedBus);
  gone.setDeviceID(L::kVanishedTarget);
  EXPECT_EQ(nullptr, adapter_->getChild(gone, true));
  EXPECT_EQ(L::kPhys - 1, adapter_->sasPhyList.size());
}

// A controller whose device walk lists the SAF-TE processor's address twice:
// the processor's one record makes one enclosure and is freed once when the
// tree goes (the sanitizer build reports a second free).
TEST_F(TreeBuildFailureTest, ARepeatedSafteProcessorMakesOneEnclosure) {
  adapter_ = make(0);
  Ret ret;
  QelAdapter::TreeBuild build;
  ASSERT_TRUE(adapter_->readEnclosures(build, ret));
  ASSERT_EQ(1u, build.safteList.size());
  size_t processorEntries = 0;
  REZ_STORAGE_DEVICE_INFO info;
  REZ_STORAGE_DEVICE previous{};
  for (bool first = true;; first = false) {
    memset(&info, 0, sizeof info);
    if (RezGetStorageDeviceInfo(adapter_->getHandle(), 1, first ? nullptr : &previous, &info) != REZ_STS_SUCCESS) break;
    memcpy(&previous, info.bytes + SDI_DEVICE, sizeof previous);
    const bool processor = recordU32(info.bytes, 8) == L::kSafteBus && recordU32(info.bytes, 12) == L::kSafteTarget;
    for (int entry = processor ? 2 : 1; entry > 0; --entry) {
      ASSERT_TRUE(adapter_->addDevice(build, info, ret));
      processorEntries += processor ? 1 : 0;
    }
  }
  ASSERT_EQ(2u, processorEntries);
  EXPECT_EQ(1u, childrenOf<RaidObject>(*adapter_, "QelEnclosure").size());
  build.releaseSafteRecords();
  adapter_->deleteAllChildren();
}

// The preserved-cache step on a controller that reports preserved cache:
// one drive per entry and the preserved percentage by list version.
TEST_F(TreeBuildFailureTest, PreservedCacheDrivesAndPercentageByVersion) {
  struct Case {
    const char* name;
    uint32_t version;
    uint32_t total;
    size_t drives;
    unsigned percentage;
  };
  const Case cases[] = {
      {"version 1: the sum of the second values", 1, 2000, 2, 50},
      {"version 2: the sum of the words against the total", 2, 4000, 2, 25},
      {"version 2 with a total of 0", 2, 0, 2, 0},
      {"an unknown version: nothing is taken", 3, 2000, 0, 77},
  };
  auto entry = [](uint16_t number, uint16_t second, uint32_t word) {
    std::array<uint8_t, 16> e{};
    setRecordU16(e.data(), 0, number);
    setRecordU16(e.data(), 2, second);
    setRecordU32(e.data(), 4, word);
    return e;
  };
  adapter_ = make(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.locked([&] {
      SimSettings& settings = sim_.controller(0).spec().firmware.settings;
      settings.preservedVersion = c.version;
      settings.preservedExtra = c.total;
      settings.preservedEntries = {entry(0, 30, 600), entry(1, 20, 400)};
    });
    adapter_->setFeature(featDDRCachePreservation, 1);
    adapter_->ddrCacheState = 1;
    adapter_->setTotalDDRCachePreservedPercentage(77);
    Ret ret;
    adapter_->readPreservedCache(ret);
    EXPECT_EQ(0, ret.getReturn());
    EXPECT_EQ(c.drives, childrenOf<RaidObject>(*adapter_, "QelPreservedLogicalDrive").size());
    EXPECT_EQ(c.percentage, adapter_->ddrCachePreservedTotalPercentage);
    adapter_->deleteAllChildren();
  }
  // A controller that preserves nothing is not asked.
  adapter_->ddrCacheState = 0;
  sim_.clearFibLog();
  Ret ret;
  adapter_->readPreservedCache(ret);
  EXPECT_TRUE(sim_.fibLog().empty());
}

// The cached form reads the bus list only for the channels.
class PlaceholderChannelTest : public TreeBuildFailureTest {
 public:
  PlaceholderChannelTest() : TreeBuildFailureTest(SimRichProfile::Cached) {}
};

TEST_F(PlaceholderChannelTest, WithoutTheBusListDevicesHangUnderOnePlaceholderPerBus) {
  adapter_ = make(0);
  failNext(500, 9, -1);
  Ret ret;
  adapter_->buildChildren(ret);
  sim_.faults().clear();
  EXPECT_EQ(0, ret.getReturn());
  const std::vector<Channel*> channels = childrenOf<Channel>(*adapter_, "Channel");
  ASSERT_EQ(2u, channels.size());
  for (uint32_t bus = 0; bus < 2; ++bus) {
    EXPECT_STREQ("Channel", channels[bus]->typeName());
    EXPECT_EQ(bus, channels[bus]->getChannelID());
  }
  ASSERT_EQ(6u, adapter_->hardDriveList.size());
  for (HardDrive* drive : adapter_->hardDriveList)
    EXPECT_EQ(channels.at(drive->getAddr2().channelID), drive->getParent());
  EXPECT_FALSE(adapter_->logicalDriveList.empty());
}

INSTANTIATE_TEST_SUITE_P(BothForms, TreeBuildTest,
                         ::testing::Values(SimRichProfile::Classic, SimRichProfile::Cached),
                         [](const ::testing::TestParamInfo<SimRichProfile>& info) {
                           return info.param == SimRichProfile::Cached ? std::string("Cached")
                                                                       : std::string("Classic");
                         });

// A controller that reports no RAID parameter records (every record's words
// -1) derives a global-spare limit of 0xFFFFFFFF; its spare listings must
// not size their arrays from that.
class NoRaidParametersTest : public QelTest {
 public:
  NoRaidParametersTest() : QelTest(SimScenario::single()) {}
};

TEST_F(NoRaidParametersTest, TheTreeBuildsAndTheLimitReadsAsReported) {
  std::unique_ptr<QelAdapter> adapter = make(0);
  ASSERT_NE(nullptr, adapter->getHandle());
  EXPECT_EQ(-1, adapter->getLimit(LimitMaxGlobalSpares));
  Ret ret;
  adapter->buildChildren(ret);
  EXPECT_EQ(0, ret.getReturn()) << errorLog();
  adapter->deleteAllChildren();
}

}  // namespace
}  // namespace qeltest
