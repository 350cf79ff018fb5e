// Every simulated machine reads back as hardware an administrator could own:
// the live tree of every machine the demos and benchmarks build and of every
// scenario profile is
// checked for what real controllers never report (members on drives that
// are not there, sizes that do not add up for the level, spares that are
// members of what they protect, more logical drives than the controller's
// limit, serial numbers, unique ids and SAS addresses that repeat, SAS
// links whose two ends or rates disagree), and on every controller of every
// profile a new logical drive is created and found in the next tree.

#include "tests/RaidModel/Implementation/Qel/System/LibraryFixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Interface/Channels/SASConnector.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "sim/enclosures_sas/SimSesParts.h"
#include "sim/scenarios/SimBenchScenario.h"
#include "sim/scenarios/SimControllerReports.h"
#include "sim/scenarios/SimDemoScenario.h"
#include "sim/scenarios/SimDriveWalkScenario.h"
#include "sim/scenarios/SimInstanceProfiles.h"
#include "sim/scenarios/SimThreeControllersScenario.h"
#include "sim/scenarios/SimRichScenario.h"

namespace qeltest {
namespace {

struct Profile {
  const char* name;
  std::function<SimScenario()> make;
};

rezsim::SimBenchShape smallBench() {
  rezsim::SimBenchShape shape;
  shape.controllers = 2;
  shape.drives = 12;
  shape.logicalDrives = 4;
  return shape;
}

SimScenario withController(const SimControllerSpec& controller) {
  SimScenario scenario;
  scenario.controllers = {controller};
  return scenario;
}

// The provider demo's machine: the rich controller with a backup unit, and
// fans, a power supply and a sensor in its SES-2 enclosure.
SimScenario providerDemoMachine() {
  SimScenario scenario = simRichScenario(SimRichProfile::Classic);
  rezsim::simReportBlbu(scenario.controllers.front(), rezsim::SimBlbu{});
  for (rezsim::SimEnclosure& enclosure : scenario.controllers.front().firmware.enclosures.list) {
    if (enclosure.ses2) rezsim::simAddSesParts(enclosure.pages, {{3, 2}, {2, 1}, {4, 1}});
  }
  return scenario;
}

// The playback benchmark's pair, smaller.
constexpr uint32_t kPlaybackDrives = 16, kPlaybackLogicalDrives = 4;
constexpr uint64_t kPlaybackChunkBlocks = 0x8000;
SimScenario playbackSource() {
  return rezsim::simBenchPlaybackSource(kPlaybackDrives, kPlaybackLogicalDrives, kPlaybackChunkBlocks);
}
SimScenario playbackTarget() {
  return rezsim::simBenchPlaybackTarget(playbackSource(), kPlaybackDrives, kPlaybackChunkBlocks);
}

const Profile kProfiles[] = {
    {"DemoMachine", [] { return rezsim::simTwoRichControllers(); }},
    {"DemoMachineAndAnOlderController", [] { return rezsim::simTwoRichControllersAndAnOlderOne(); }},
    {"RichClassic", [] { return simRichScenario(SimRichProfile::Classic); }},
    {"RichCached", [] { return simRichScenario(SimRichProfile::Cached); }},
    {"BothKinds", [] { return SimScenario::bothProfiles(); }},
    {"ArrayDrives", [] { return SimScenario::arrayDrives(); }},
    {"BenchMachine", [] { return rezsim::simBenchMachine(smallBench()); }},
};
// Machines without room for a new mirror on each controller: only their
// trees are checked.
const Profile kTreeOnlyProfiles[] = {
    {"DriveWalk", [] { return rezsim::simDriveWalkScenario(); }},
    {"SingleController", [] { return SimScenario::single(); }},
    {"FeaturedController", [] { return withController(rezsim::simFeaturedController()); }},
    {"BlbuController", [] { return withController(rezsim::simBlbuController(2)); }},
    {"ProviderDemoMachine", [] { return providerDemoMachine(); }},
    {"BenchPlaybackSource", [] { return playbackSource(); }},
    {"BenchPlaybackTarget", [] { return playbackTarget(); }},
};

template <class T>
std::vector<T*> nodesOf(const RaidObject& root, const char* kind, bool recursive) {
  std::vector<RaidObject*> found;
  root.getChildren(found, kind, recursive, true);
  std::vector<T*> out;
  for (RaidObject* o : found) out.push_back(static_cast<T*>(o));
  return out;
}

bool isPlaceholder(const HardDrive& d) { return std::string(d.getVendor() != nullptr ? d.getVendor() : "") == "*MISSING*"; }

constexpr int kMorphDestination = 4, kMorphSource = 5;
constexpr int kSpareChunk = 3;

bool isMigrationHalf(const LogicalDrive& ld) {
  return ld.getState() == kMorphDestination || ld.getState() == kMorphSource;
}
// A spare's chunk stands for the failover space it offers a logical drive:
// it is no member and may lie beside other logical drives' members.
bool isSpareChunk(const Chunk& chunk) { return chunk.getChunkType() == kSpareChunk; }

std::vector<Chunk*> membersOf(const LogicalDrive& ld) {
  std::vector<Chunk*> members;
  for (Chunk* chunk : ld.getHardDriveChunkVector()) {
    if (!isSpareChunk(*chunk)) members.push_back(chunk);
  }
  return members;
}

// The data a logical drive of the level holds over n members of `chunk`
// sectors; 0 for levels whose capacity this check leaves alone.
unsigned long long expectedDataSpace(int level, unsigned long long n, unsigned long long chunk) {
  switch (level) {
    case 0:  // stripe
      return n * chunk;
    case 1:  // mirror
      return chunk;
    case 5:
      return (n - 1) * chunk;
    default:
      return 0;
  }
}

constexpr const char* kNoAddress = "0000000000000000";
constexpr int kNoDevice = 0, kEndDevice = 1, kExpanderDevice = 2;

bool hasAddress(const char* address) {
  return address != nullptr && address[0] != '\0' && std::string(address) != kNoAddress;
}

// A drive known by its world-wide name (a SAS drive) has it as its SAS
// address; a serial ATA drive's address is the one its expander or
// controller gives it.
bool isKnownByWorldWideName(const HardDrive& drive) { return drive.getWwn0() != 0; }

// What the SAS side of one controller's tree breaks: the controller's PHYs
// share one address; a linked PHY runs at a rate its hardware can, and an
// unlinked one names nothing; a drive's PHY carries the drive's address and
// is attached to the address of a controller PHY linked back to it or to an
// expander the controller is linked to, and a controller PHY linked to an
// end device names a drive's PHY; an
// enclosure slot's PHY and a connector name a drive of the controller.
void sasBrokenOn(QelAdapter& adapter, const std::function<void(const std::string&)>& say) {
  const auto drives = nodesOf<HardDrive>(adapter, "HardDrive", true);
  std::map<std::string, const HardDrive*> driveAt;  // by SAS address
  for (const HardDrive* drive : drives) {
    for (SASPhy* phy : nodesOf<SASPhy>(*drive, "SASPhy", false)) {
      if (hasAddress(phy->getSASaddress())) driveAt[phy->getSASaddress()] = drive;
    }
  }
  auto checkLink = [&](const SASPhy& phy, const std::string& name) {
    if (phy.attachedDeviceType == kNoDevice) {
      if (phy.negPhyLinkRate != 0 || hasAddress(phy.getAttachedSASaddress())) {
        say(name + ": linked to nothing, yet a rate or a peer");
      }
      return;
    }
    // Negotiated and hardware rates share the standard's rate codes.
    const int rate = phy.negPhyLinkRate, lowest = phy.hwMinPhyLinkRate, highest = phy.hwMaxPhyLinkRate;
    if (rate == 0 || rate < lowest || rate > highest) {
      say(name + ": linked at rate " + std::to_string(rate) + " outside its hardware's " + std::to_string(lowest) +
          "-" + std::to_string(highest));
    }
  };

  std::set<std::string> controllerAddresses, expanders, linkedDrivePhys;
  for (SASPhy* phy : nodesOf<SASPhy>(adapter, "SASPhy", false)) {
    const std::string name = "controller PHY " + std::to_string(phy->getPhyID());
    controllerAddresses.insert(phy->getSASaddress());
    if (!hasAddress(phy->getSASaddress())) say(name + ": no SAS address");
    checkLink(*phy, name);
    if (phy->attachedDeviceType == kExpanderDevice) expanders.insert(phy->getAttachedSASaddress());
    if (phy->attachedDeviceType == kEndDevice) linkedDrivePhys.insert(phy->getAttachedSASaddress());
    if (phy->attachedDeviceType == kEndDevice && driveAt.count(phy->getAttachedSASaddress()) == 0) {
      say(name + ": linked to " + phy->getAttachedSASaddress() + ", no drive of the controller");
    }
  }
  if (controllerAddresses.size() > 1) {
    say("controller PHYs with " + std::to_string(controllerAddresses.size()) + " addresses");
  }

  for (const HardDrive* drive : drives) {
    for (SASPhy* phy : nodesOf<SASPhy>(*drive, "SASPhy", false)) {
      const std::string name = std::string("drive ") + drive->getWwn() + " PHY " + std::to_string(phy->getPhyID());
      // A second port has an address of its own.
      if (!hasAddress(phy->getSASaddress()) || (isKnownByWorldWideName(*drive) && phy->getPhyID() == 0 &&
                                                std::string(phy->getSASaddress()) != drive->getWwn())) {
        say(name + ": SAS address " + phy->getSASaddress());
      }
      checkLink(*phy, name);
      // Straight on the controller: on the address of the controller PHY
      // linked back to it. Behind an expander: on one the controller is
      // linked to, whose own PHYs the tree has no node for.
      const std::string peer = phy->getAttachedSASaddress();
      if (phy->attachedDeviceType == kEndDevice &&
          (controllerAddresses.count(peer) == 0 || linkedDrivePhys.count(phy->getSASaddress()) == 0)) {
        say(name + ": attached to " + peer + ", no controller PHY linked to it");
      } else if (phy->attachedDeviceType == kExpanderDevice && expanders.count(peer) == 0) {
        say(name + ": attached to expander " + peer + ", which the controller does not reach");
      } else if (phy->attachedDeviceType != kNoDevice && phy->attachedDeviceType != kEndDevice &&
                 phy->attachedDeviceType != kExpanderDevice) {
        say(name + ": attached to a device of type " + std::to_string(phy->attachedDeviceType));
      }
    }
  }
  for (RaidObject* device : nodesOf<RaidObject>(adapter, "SESEnclosureDevice", true)) {
    for (SASPhy* phy : nodesOf<SASPhy>(*device, "SASPhy", true)) {
      if (!hasAddress(phy->getSASaddress())) continue;  // an empty slot
      const std::string name = std::string("enclosure slot PHY ") + phy->getSASaddress();
      if (driveAt.count(phy->getSASaddress()) == 0) say(name + ": no drive of the controller has it");
      if (expanders.count(phy->getAttachedSASaddress()) == 0) {
        say(name + ": behind " + phy->getAttachedSASaddress() + ", no expander of the controller");
      }
    }
  }
  for (SASConnector* connector : nodesOf<SASConnector>(adapter, "SASConnector", true)) {
    const std::string address = connector->getSASaddress();
    const auto found = driveAt.find(address);
    const std::string name = "connector " + std::to_string(connector->getConnectorID()) + " lane " +
                             std::to_string(connector->getLaneID());
    if (found == driveAt.end()) {
      say(name + ": SAS address " + address + " of no drive");
    } else if (static_cast<int32_t>(found->second->getAddr2().getChannelID()) != connector->getChannelID() ||
               static_cast<int32_t>(found->second->getAddr2().getDeviceID()) != connector->getDeviceID()) {
      say(name + ": SAS address " + address + " of another drive");
    }
  }
}

class ScenarioInvariantsTest : public LibraryTest, public ::testing::WithParamInterface<Profile> {
 protected:
  ScenarioInvariantsTest() : LibraryTest(GetParam().make()) {}

  // What one controller's tree breaks; empty when it holds together.
  static std::vector<std::string> brokenOn(QelAdapter& adapter) {
    std::vector<std::string> broken;
    const std::string at = "controller " + std::to_string(adapter.getAddr2().getAdapterID()) + ": ";
    auto say = [&](const std::string& what) { broken.push_back(at + what); };

    const auto drives = nodesOf<HardDrive>(adapter, "HardDrive", true);
    // The halves of a level migration are hidden containers, numbered above
    // the limit by the controller; the tree shows them beside the others.
    std::vector<LogicalDrive*> topLevel;
    for (LogicalDrive* ld : nodesOf<LogicalDrive>(adapter, "LogicalDrive", false)) {
      if (!isMigrationHalf(*ld)) topLevel.push_back(ld);
    }
    if (adapter.maxLogicalDrives > 0 && topLevel.size() > static_cast<size_t>(adapter.maxLogicalDrives)) {
      say(std::to_string(topLevel.size()) + " top-level logical drives, limit " + std::to_string(adapter.maxLogicalDrives));
    }
    for (LogicalDrive* ld : topLevel) {
      const unsigned long id = ld->getAddr2().getLogicalDriveID();
      if (adapter.maxTopLevelLogicalDrives > 0 && id > adapter.maxTopLevelLogicalDrives) {
        say("logical drive " + std::to_string(id) + " above the top-level limit");
      }
    }

    for (LogicalDrive* ld : nodesOf<LogicalDrive>(adapter, "LogicalDrive", true)) {
      const std::string name = "logical drive " + std::to_string(ld->getAddr2().getLogicalDriveID());
      const std::vector<Chunk*> chunks = membersOf(*ld);
      std::set<unsigned long long> sizes;
      for (Chunk* chunk : chunks) {
        HardDrive* drive = chunk->getProviderHardDrive();
        if (drive == nullptr || isPlaceholder(*drive) ||
            std::find(drives.begin(), drives.end(), drive) == drives.end()) {
          say(name + ": a member on no drive of the controller");
          continue;
        }
        sizes.insert(chunk->getNumSector());
        if (chunk->getStartSector() + chunk->getNumSector() > drive->getSize()) say(name + ": a member past its drive's end");
      }
      if (sizes.size() == 1 && ld->getSecondLevelLogicalVector().empty()) {
        const unsigned long long want = expectedDataSpace(ld->getRaidLevel(), chunks.size(), *sizes.begin());
        if (want != 0 && ld->getDataSpace() != want) {
          say(name + ": data space " + std::to_string(ld->getDataSpace()) + " where its level holds " +
              std::to_string(want));
        }
      }
      for (HardDrive* spare : ld->getAssignedSpareVector()) {
        for (Chunk* chunk : chunks) {
          if (chunk->getProviderHardDrive() == spare) say(name + ": its dedicated spare is one of its members");
        }
      }
    }

    for (HardDrive* drive : drives) {
      std::vector<std::pair<unsigned long long, unsigned long long>> used;
      for (Chunk* chunk : nodesOf<Chunk>(*drive, "Chunk", false)) {
        if (chunk->getConsumer() != nullptr && !isSpareChunk(*chunk)) {
          used.push_back({chunk->getStartSector(), chunk->getNumSector()});
        }
      }
      std::sort(used.begin(), used.end());
      for (size_t i = 1; i < used.size(); ++i) {
        if (used[i - 1].first + used[i - 1].second > used[i].first) {
          say(std::string("drive ") + drive->getSerialNumber() + ": two logical drives on the same sectors");
        }
      }
    }
    sasBrokenOn(adapter, say);
    return broken;
  }
};

TEST_P(ScenarioInvariantsTest, TheLiveTreeReadsAsRealHardware) {
  QelLib lib;
  char* text = nullptr;
  ASSERT_EQ(lib.getSystemConfig(&text).getReturn(), 0) << errorLog();
  lib.freeBuffer(text);
  ASSERT_GT(lib.getNumAdapters(), 0u);

  std::vector<std::string> broken;
  std::set<std::string> controllerSerials;
  std::set<std::pair<uint64_t, uint64_t>> serialWords;
  std::set<uint64_t> uniqueIds;
  std::set<std::string> driveSerials;
  std::set<std::string> sasAddresses;  // of drives and controllers: one device each, machine-wide
  std::map<std::string, std::set<unsigned long>> expanderOwners;  // the controllers linked to each expander
  for (unsigned long i = 0; i < lib.getNumAdapters(); ++i) {
    auto& adapter = *static_cast<QelAdapter*>(lib.getAdapter(i));
    const auto found = brokenOn(adapter);
    broken.insert(broken.end(), found.begin(), found.end());
    const std::string at = "controller " + std::to_string(i) + ": ";
    if (adapter.serialNumber[0] != '\0' && !controllerSerials.insert(adapter.serialNumber).second) {
      broken.push_back(at + "serial number " + adapter.serialNumber + " repeats");
    }
    if (!serialWords.insert({adapter.serialNum0, adapter.serialNum1}).second) {
      broken.push_back(at + "serial-number words repeat");
    }
    for (LogicalDrive* ld : nodesOf<LogicalDrive>(adapter, "LogicalDrive", true)) {
      if (!uniqueIds.insert(ld->getUniqueID()).second) {
        broken.push_back(at + "unique id " + std::to_string(ld->getUniqueID()) + " repeats");
      }
    }
    for (HardDrive* drive : nodesOf<HardDrive>(adapter, "HardDrive", true)) {
      const std::string serial = drive->getSerialNumber() != nullptr ? drive->getSerialNumber() : "";
      if (!serial.empty() && !isPlaceholder(*drive) && !driveSerials.insert(serial).second) {
        broken.push_back(at + "drive serial number " + serial + " repeats");
      }
      for (SASPhy* phy : nodesOf<SASPhy>(*drive, "SASPhy", false)) {
        if (hasAddress(phy->getSASaddress()) && !sasAddresses.insert(phy->getSASaddress()).second) {
          broken.push_back(at + "drive SAS address " + phy->getSASaddress() + " repeats");
        }
      }
    }
    std::set<std::string> own;
    for (SASPhy* phy : nodesOf<SASPhy>(adapter, "SASPhy", false)) own.insert(phy->getSASaddress());
    for (const std::string& address : own) {
      if (!sasAddresses.insert(address).second) broken.push_back(at + "controller SAS address " + address + " repeats");
    }
    for (SASPhy* phy : nodesOf<SASPhy>(adapter, "SASPhy", false)) {
      if (phy->attachedDeviceType == kExpanderDevice) expanderOwners[phy->getAttachedSASaddress()].insert(i);
    }
  }
  for (const auto& expander : expanderOwners) {
    if (expander.second.size() > 1) broken.push_back("expander " + expander.first + " linked to two controllers");
  }
  std::string all;
  for (const std::string& line : broken) all += line + "\n";
  EXPECT_TRUE(broken.empty()) << all;
}

// Where a new member of `blocks` sectors fits on a drive: after the last
// stretch a logical drive uses, before the controller's reserve at the end;
// -1 when it does not fit.
long long freeStartOn(const HardDrive& drive, const QelAdapter& adapter, unsigned long long blocks) {
  unsigned long long start = static_cast<unsigned long long>(adapter.reservedInBeginning);
  for (Chunk* chunk : nodesOf<Chunk>(drive, "Chunk", false)) {
    if (chunk->getConsumer() != nullptr) start = std::max(start, chunk->getStartSector() + chunk->getNumSector());
  }
  const unsigned long long end = drive.getSize() - static_cast<unsigned long long>(adapter.reservedInEnd);
  return start + blocks <= end ? static_cast<long long>(start) : -1;
}

class ScenarioCreationTest : public LibraryTest, public ::testing::WithParamInterface<Profile> {
 protected:
  ScenarioCreationTest() : LibraryTest(GetParam().make()) {}
};

// On every controller: the older creation path (the rich classic form), the
// creation request (the cached form, the full kind), the older kind, and a
// bench controller with its partition table well filled.
TEST_P(ScenarioCreationTest, AMirrorCreatedOnTheControllerIsInTheNextTree) {
  constexpr unsigned long long kBlocks = 0x8000;
  std::vector<std::pair<unsigned long, uint32_t>> made;  // controller, number
  {
    QelLib lib;
    char* text = nullptr;
    ASSERT_EQ(lib.getSystemConfig(&text).getReturn(), 0) << errorLog();
    lib.freeBuffer(text);
    for (unsigned long i = 0; i < lib.getNumAdapters(); ++i) {
      SCOPED_TRACE(i);
      auto& adapter = *static_cast<QelAdapter*>(lib.getAdapter(i));
      LogicalDriveSpec spec(EnumRaidLevel(1), EnumStripeSize(0), "fresh");
      for (HardDrive* drive : nodesOf<HardDrive>(adapter, "HardDrive", true)) {
        if (spec.chunks.size() == 2 || isPlaceholder(*drive) || drive->getSpareType() != 0) continue;
        const long long start = freeStartOn(*drive, adapter, kBlocks);
        if (start < 0) continue;
        spec.addChunk(drive->getAddr2().getChannelID(), drive->getAddr2().getDeviceID(),
                      static_cast<unsigned long long>(start), kBlocks, 0, EnumChunkType(0));
      }
      ASSERT_EQ(spec.chunks.size(), 2u) << "two drives with room for a mirror";
      const Ret ret = adapter.createLogicalDrive(spec, false);
      ASSERT_EQ(ret.getReturn(), 0) << errorLog();
      made.push_back({i, ret.getUnsignedReturn()});
    }
  }
  QelLib again;
  char* text = nullptr;
  ASSERT_EQ(again.getSystemConfig(&text).getReturn(), 0) << errorLog();
  again.freeBuffer(text);
  for (const auto& m : made) {
    auto& adapter = *static_cast<QelAdapter*>(again.getAdapter(m.first));
    bool found = false;
    for (LogicalDrive* ld : nodesOf<LogicalDrive>(adapter, "LogicalDrive", false)) {
      if (ld->getAddr2().getLogicalDriveID() != m.second) continue;
      found = true;
      EXPECT_EQ(ld->getRaidLevel(), 1);
      EXPECT_EQ(ld->getDataSpace(), kBlocks);
    }
    EXPECT_TRUE(found) << "controller " << m.first << ", logical drive " << m.second;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryProfile, ScenarioInvariantsTest, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(TreeOnlyProfile, ScenarioInvariantsTest, ::testing::ValuesIn(kTreeOnlyProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryProfile, ScenarioCreationTest, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qeltest
