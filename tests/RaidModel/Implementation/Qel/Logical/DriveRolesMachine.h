#pragma once
// Two simulated controllers with eight empty drives each (JBODs offered,
// automatic failover on, rebuilds that take time), the library's
// controller objects over them, and the controller's own record of every
// drive's roles: what a drive-role test asks the library to do and then
// compares with what the controller holds. Each machine has its own
// temporary root, so sequences run one after another in one process.

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "rezapi/exports/adapter/RezEnumAdapters.h"
#include "sim/ControllerSimulator.h"
#include "sim/enclosures_sas/SimSasTopology.h"
#include "tests/support/FileText.h"
#include "tests/support/ScaledClock.h"
#include "tests/support/SimDrivesOfSizes.h"
#include "tests/support/StorTestRoot.h"
#include "tests/support/TempDir.h"

namespace drivemodel {

using namespace STORLIB_NS;
using namespace STORLIB_NS::rezsim;

constexpr int kControllers = 2;
constexpr int kDrives = 8;

// What a controller holds, as far as drive roles go: every member
// partition (container, slice, start, blocks, live), the spare sets, and
// each drive's JBOD, down and failed marks. Equal snapshots: nothing
// changed.
struct RoleSnapshot {
  std::set<std::tuple<uint32_t, uint32_t, uint64_t, uint64_t, bool>> partitions;
  std::vector<uint32_t> global;
  std::map<uint32_t, std::vector<uint32_t>> dedicated;  // container number -> slices
  std::vector<std::tuple<bool, bool, bool, bool>> drives;  // jbod, down, failed, pulled (by target)

  bool operator==(const RoleSnapshot& o) const {
    return partitions == o.partitions && global == o.global && dedicated == o.dedicated && drives == o.drives;
  }
  bool operator!=(const RoleSnapshot& o) const { return !(*this == o); }
};

inline bool isLive(const SimPartition& p) { return (p.word(112) & 1u) != 0; }
// A partition on a drive (a two-level container's leg entries name a
// container, at sector 0, instead).
inline bool isOnDrive(const SimPartition& p) { return p.ownerId() != 0 && p.quad(256) != 0 && p.quad(264) != 0; }
inline bool isTwoLevelMember(const SimPartition& p) { return p.word(68) != 0; }

class DriveRolesMachine {
 public:
  DriveRolesMachine() : sim_(scenario()) {
    for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc"}) ::mkdir(root_.file(dir).c_str(), 0755);
    setSystemRoot(root_.path());
    setSystemClock(&clock_);
    StorDebugResetRegistry();
    doStorDebugInitialization(STORLIB_QEL);
    sim_.install();
    // The controllers' jobs (builds, migrations, rebuilds) move only when a
    // step moves them, whatever the clock does meanwhile.
    holdJobs(true);
    RezEnumAdaptersA(nullptr, nullptr, &records_, collect);
  }
  ~DriveRolesMachine() {
    for (auto& tree : trees_) drop(tree);
    sim_.uninstall();
    StorDebugResetRegistry();
    setSystemClock(nullptr);
    setSystemRoot(testsupport::processTestRoot());
  }
  DriveRolesMachine(const DriveRolesMachine&) = delete;
  DriveRolesMachine& operator=(const DriveRolesMachine&) = delete;

  // Eight empty drives on bus 0 of each of two full controllers.
  static SimScenario scenario() {
    constexpr uint32_t kJbodFeature = 1u << 27;
    constexpr uint32_t kCandidateMarkFeature = 1u << 3;
    SimScenario s = testsupport::arrayDrivesGrownTo(kDrives);
    SimControllerSpec& c = s.controllers.at(0);
    c.identity.supplementFeatures |= kJbodFeature | kCandidateMarkFeature;
    c.identity.adapterOptions |= kSimAdapterOptionRaid50;
    c.containers.autoFailover = 4;
    c.containers.instantRebuild = false;
    simWireSasDrives(c, kSimFullControllerAddress, 0);
    SimControllerSpec second = c;
    second.identity.serial[0] ^= 0x10000u;
    second.identity.mfgSerial[2] ^= 0x01000000u;
    simWireSasDrives(second, kSimFullControllerAddress + 0x1000, 0);
    s.controllers.at(1) = second;
    return s;
  }

  ControllerSimulator& sim() { return sim_; }
  SimControllerSpec& spec(int c) { return sim_.controller(c).spec(); }
  // The drive at bus 0, target d: in its bay, or as it was pulled.
  const SimDrive& simDrive(int c, int d) {
    for (const SimDrive& drive : spec(c).drives) {
      if (drive.bus == 0 && drive.target == static_cast<uint32_t>(d)) return drive;
    }
    const SimDrive* pulled = sim_.pulledDrive(c, 0, static_cast<uint32_t>(d));
    if (pulled == nullptr) throw std::out_of_range("no drive at target " + std::to_string(d));
    return *pulled;
  }
  bool isPulled(int c, int d) { return sim_.pulledDrive(c, 0, static_cast<uint32_t>(d)) != nullptr; }
  // The drive's place in its controller's drive list (what failDrive
  // takes); -1 while it is pulled.
  int indexOf(int c, int d) {
    const std::vector<SimDrive>& drives = spec(c).drives;
    for (size_t i = 0; i < drives.size(); ++i) {
      if (drives[i].bus == 0 && drives[i].target == static_cast<uint32_t>(d)) return static_cast<int>(i);
    }
    return -1;
  }

  // A fresh controller object with the tree of what the controller holds now.
  QelAdapter& tree(int c) {
    std::unique_ptr<QelAdapter>& tree = trees_[c];
    drop(tree);
    Ret ret;
    tree = std::make_unique<QelAdapter>(&records_.at(static_cast<size_t>(c)), nullptr, c, nullptr, &ret);
    tree->buildChildren(ret);
    return *tree;
  }
  // The tree's hard drive at bus 0, target d.
  HardDrive* hardDrive(QelAdapter& tree, int d) {
    Addr at(tree.getAddr2().getAdapterID());
    at.setChannelID(0);
    at.setDeviceID(static_cast<unsigned long>(d));
    RaidObject* found = tree.getObject(at);
    return found != nullptr && found->isInstanceOf("HardDrive") ? static_cast<HardDrive*>(found) : nullptr;
  }
  // The tree's k-th top-level logical drive (k taken round the list); null
  // when there is none.
  static LogicalDrive* logicalDrive(QelAdapter& tree, size_t k) {
    if (tree.logicalDriveList.empty()) return nullptr;
    return tree.logicalDriveList[k % tree.logicalDriveList.size()];
  }

  // Runs the controllers' jobs (builds, migrations, rebuilds) to their end.
  void finishJobs() {
    for (int c = 0; c < kControllers; ++c) advanceJobs(c, uint64_t{1} << 50);
  }
  // Moves the controller's jobs on by this much of their clock.
  void advanceJobs(int c, uint64_t ms) {
    sim_.locked([&] {
      SimJobs& jobs = sim_.controller(c).jobs();
      jobs.setHeld(false);
      jobs.advance(0, sim_.controller(c).aif());
      jobs.advance(ms, sim_.controller(c).aif());
      jobs.setHeld(true);
    });
  }
  void holdJobs(bool held) {
    sim_.locked([&] {
      for (int c = 0; c < kControllers; ++c) sim_.controller(c).jobs().setHeld(held);
    });
  }

  RoleSnapshot snapshot(int c) {
    RoleSnapshot s;
    SimControllerSpec& sp = spec(c);
    for (const SimPartition& p : sp.containers.table) {
      if (!isOnDrive(p)) continue;
      s.partitions.insert({p.primaryContainer(), p.slice(), p.quad(256), p.quad(264), isLive(p)});
    }
    s.global = sp.failover.global;
    for (const auto& set : sp.failover.dedicated) {
      if (const SimContainer* owner = containerOfUid(c, set.first)) s.dedicated[owner->number] = set.second;
    }
    for (int d = 0; d < kDrives; ++d) {
      const SimDrive& drive = simDrive(c, d);
      s.drives.push_back({drive.operations.jbod, drive.operations.down, drive.operations.failed, isPulled(c, d)});
    }
    return s;
  }

  const SimContainer* containerOfUid(int c, uint32_t uid) {
    for (const SimContainer& k : spec(c).containers.containers) {
      if (k.present && k.uid == uid) return &k;
    }
    return nullptr;
  }
  // The logical drive (top level) that a container belongs to: itself, or
  // the two-level container that takes it as a leg.
  uint32_t topLevelOf(int c, uint32_t container) {
    for (const SimPartition& p : spec(c).containers.table) {
      if (isOnDrive(p) && isTwoLevelMember(p) && p.primaryContainer() == container) return p.secondaryContainer();
    }
    return container;
  }
  // The top-level containers (those no other container takes as a member)
  // and the slices that carry their members, legs included.
  std::map<uint32_t, std::set<uint32_t>> topLevelMembers(int c) {
    std::set<uint32_t> legs;
    for (const SimPartition& p : spec(c).containers.table) {
      if (isOnDrive(p) && isTwoLevelMember(p)) legs.insert(p.primaryContainer());
    }
    std::map<uint32_t, std::set<uint32_t>> members;
    for (const SimContainer& k : spec(c).containers.containers) {
      if (k.present && legs.count(k.number) == 0) members[k.number];
    }
    for (const SimPartition& p : spec(c).containers.table) {
      if (!isOnDrive(p)) continue;
      const uint32_t owner = isTwoLevelMember(p) ? p.secondaryContainer() : p.primaryContainer();
      if (members.count(owner) != 0) members[owner].insert(p.slice());
    }
    return members;
  }
  // The tree logical drive's member chunks (not the chunks that stand for
  // its dedicated spares).
  static std::vector<const Chunk*> memberChunks(LogicalDrive& drive) {
    constexpr int kSpareChunk = 3;
    FilterCollection chunks(&drive);
    chunks.apply("Chunk", true);
    std::vector<const Chunk*> members;
    for (RaidObject* node : chunks.resultSet) {
      const auto* chunk = static_cast<const Chunk*>(node);
      if (chunk->getChunkType() != kSpareChunk) members.push_back(chunk);
    }
    return members;
  }
  // The drives (by target) that carry the tree logical drive's members.
  static std::set<uint32_t> treeMembers(LogicalDrive& drive) {
    std::set<uint32_t> targets;
    for (const Chunk* chunk : memberChunks(drive)) targets.insert(static_cast<uint32_t>(chunk->getAddr2().deviceID));
    return targets;
  }

  std::string errorLog() { return testsupport::fileText(root_.file("var/log/qelerror.txt")); }

 private:
  static void drop(std::unique_ptr<QelAdapter>& tree) {
    if (tree != nullptr) tree->deleteAllChildren();
    tree.reset();
  }
  static unsigned int collect(unsigned int status, _tagREZ_ADAPTER_ENUM_INFO* record, void* context) {
    if (status == 1 && record != nullptr) {
      static_cast<std::vector<_tagREZ_ADAPTER_ENUM_INFO>*>(context)->push_back(*record);
    }
    return 1;
  }

  testsupport::TempDir root_;
  testsupport::ScaledClock clock_{10};
  ControllerSimulator sim_;
  std::vector<_tagREZ_ADAPTER_ENUM_INFO> records_;
  std::unique_ptr<QelAdapter> trees_[kControllers];
};

}  // namespace drivemodel
