// Drive roles under any sequence of operations, through the library, over
// two simulated controllers: logical drives created (members may be spares,
// JBODs, down or failed drives), deleted and migrated; global and dedicated
// spares assigned and released; drives failed through the library and on
// their own, forced offline and back; JBODs made; the configuration saved
// and played back (DriveRolesPlaybackSteps.h). After every step the
// controller keeps its own rules (no drive a member and a spare, no down or
// failed drive in a spare set, no JBOD in use, no container twice on a
// drive), a freshly read tree shows what the controller holds, and the
// answer was 0 exactly when the named change was made (else nothing
// changed).

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "tests/RaidModel/Implementation/Qel/Logical/DriveRolesMachine.h"
#include "tests/support/ModelTestBudget.h"
#include "tests/support/ModelTestFailures.h"
#include "tests/support/OwnStackThread.h"

namespace drivemodel {
namespace {

// Nothing is kept beside the controllers: each step reads what they hold.
struct Model {};

using Command = rc::state::Command<Model, DriveRolesMachine>;

constexpr uint64_t kMemberBlocks = 0x8000;
constexpr uint64_t kMiB = 2048;
constexpr int kRaid0 = 0, kRaid1 = 1, kRaid5 = 5, kRaid10 = 9, kRaid50 = 11, kSimpleVolume = 15;

std::string levelName(int level) {
  switch (level) {
    case kRaid0: return "RAID 0";
    case kRaid1: return "RAID 1";
    case kRaid5: return "RAID 5";
    case kRaid10: return "RAID 10";
    case kRaid50: return "RAID 50";
    default: return "simple volume";
  }
}

// ---- The checks after every step.

// The controller's own rules.
void checkControllerRules(DriveRolesMachine& m, int c) {
  SimControllerSpec& spec = m.spec(c);
  std::map<uint32_t, std::set<uint32_t>> slicesOf;  // container -> slices
  for (const SimPartition& p : spec.containers.table) {
    if (!isOnDrive(p)) continue;
    RC_ASSERT(!spec.failover.isSpare(p.slice()));
    RC_ASSERT(slicesOf[p.primaryContainer()].insert(p.slice()).second);
  }
  for (const SimDrive& d : spec.drives) {
    if (d.operations.down || d.operations.failed || d.operations.jbod) RC_ASSERT(!spec.failover.isSpare(d.slice));
    if (d.operations.jbod) RC_ASSERT(!spec.containers.carriesContainer(d.slice));
  }
  for (const auto& set : spec.failover.dedicated) {
    for (uint32_t slice : set.second) RC_ASSERT(!spec.failover.isGlobal(slice));
  }
}

// A fresh tree shows the controller's roles, members and drive states.
void checkTreeMatches(DriveRolesMachine& m, int c) {
  QelAdapter& tree = m.tree(c);
  SimControllerSpec& spec = m.spec(c);
  for (int d = 0; d < kDrives; ++d) {
    HardDrive* drive = m.hardDrive(tree, d);
    const SimDrive& s = m.simDrive(c, d);
    std::set<unsigned long> dedicatedTo;
    for (const auto& set : spec.failover.dedicated) {
      const SimContainer* owner = m.containerOfUid(c, set.first);
      if (owner != nullptr && std::count(set.second.begin(), set.second.end(), s.slice) != 0) {
        dedicatedTo.insert(owner->number);
      }
    }
    const int spareType = spec.failover.isGlobal(s.slice) ? 1 : dedicatedTo.empty() ? 0 : 2;
    // A pulled drive is in the tree at most as a dead placeholder: the
    // controller keeps listing its spare roles, but these controllers name
    // the drive nowhere else.
    const bool pulled = m.isPulled(c, d);
    RC_ASSERT(drive != nullptr || pulled);
    if (drive == nullptr) continue;
    RC_ASSERT(static_cast<int>(drive->getSpareType()) == spareType);
    std::set<unsigned long> treeDedicated;
    for (unsigned long i = 0; i < drive->getAssignedLogicalDriveCount(); ++i) {
      treeDedicated.insert(drive->getAssignedLogicalDrive(i)->getAddr2().logicalDriveID);
    }
    RC_ASSERT(treeDedicated == dedicatedTo);
    // A drive that is down or failed shows as failed, a JBOD among them
    // (the tree reads no JBOD mark off an unusable drive).
    const bool answers = !pulled && !s.operations.down && !s.operations.failed;
    RC_ASSERT(drive->jbod == (s.operations.jbod && answers));
    RC_ASSERT((drive->getState() == 2) == !answers);
  }
  const std::map<uint32_t, std::set<uint32_t>> members = m.topLevelMembers(c);
  std::map<uint32_t, std::set<uint32_t>> shown;
  for (LogicalDrive* ld : tree.logicalDriveList) {
    shown[static_cast<uint32_t>(ld->getAddr2().logicalDriveID)] = DriveRolesMachine::treeMembers(*ld);
  }
  RC_ASSERT(shown == members);
  // A logical drive none of whose members lives reads offline (failed).
  constexpr int kOffline = 1;
  std::map<uint32_t, size_t> live;  // top-level container -> live members, legs' included
  for (const SimPartition& p : spec.containers.table) {
    if (isOnDrive(p)) live[isTwoLevelMember(p) ? p.secondaryContainer() : p.primaryContainer()] += isLive(p);
  }
  for (LogicalDrive* ld : tree.logicalDriveList) {
    const auto count = live.find(static_cast<uint32_t>(ld->getAddr2().logicalDriveID));
    if (count != live.end() && count->second == 0) RC_ASSERT(static_cast<int>(ld->getState()) == kOffline);
  }
}

// Both controllers keep their rules; the tree of the one a step asked is
// read back (the other one's holdings are in its rules and snapshot).
void checkAll(DriveRolesMachine& m, int asked) {
  for (int c = 0; c < kControllers; ++c) checkControllerRules(m, c);
  checkTreeMatches(m, asked);
}

// A refused step changes nothing.
void checkAnswer(int answer, bool changed, const RoleSnapshot& before, const RoleSnapshot& after,
                 DriveRolesMachine& m) {
  RC_LOG() << "answer " << answer << (changed ? ", the change was made" : ", the change was not made") << "\n";
  if (answer != 0) RC_LOG() << m.errorLog().substr(m.errorLog().size() > 600 ? m.errorLog().size() - 600 : 0) << "\n";
  RC_ASSERT((answer == 0) == changed);
  if (answer != 0) RC_ASSERT(before == after);
}

int genController() { return *rc::gen::inRange(0, kControllers); }
int genDrive() { return *rc::gen::inRange(0, kDrives); }

// Drive d of controller c in a fresh tree; null only for a drive pulled from
// its bay, which a step then leaves alone.
HardDrive* driveInTree(DriveRolesMachine& m, QelAdapter& tree, int c, int d) {
  HardDrive* drive = m.hardDrive(tree, d);
  RC_ASSERT(drive != nullptr || m.isPulled(c, d));
  return drive;
}

// ---- The steps.

struct Create : Command {
  int c = genController();
  int level = *rc::gen::element(kRaid0, kRaid1, kRaid5, kRaid10, kRaid50, kSimpleVolume);
  std::vector<int> drives;
  bool wholeDrive = *rc::gen::arbitrary<bool>();

  Create(int controller, int raidLevel, std::vector<int> members, bool whole)
      : c(controller), level(raidLevel), drives(std::move(members)), wholeDrive(whole) {}
  Create() {
    size_t n = 2;
    switch (level) {
      case kRaid0: n = *rc::gen::inRange<size_t>(2, 4); break;
      case kRaid1: n = 2; break;
      case kRaid5: n = 3; break;
      case kRaid10: n = 4; break;
      case kRaid50: n = 6; break;
      default: n = 1; break;
    }
    std::vector<int> order(kDrives);
    std::iota(order.begin(), order.end(), 0);
    for (size_t i = 0; i < n; ++i) std::swap(order[i], order[*rc::gen::inRange<size_t>(i, kDrives)]);
    drives.assign(order.begin(), order.begin() + static_cast<long>(n));
  }

  void run(const Model&, DriveRolesMachine& m) const override {
    QelAdapter& tree = m.tree(c);
    LogicalDriveSpec spec(EnumRaidLevel(level), EnumStripeSize(64), "model");
    uint64_t count = kMemberBlocks;
    std::vector<uint64_t> starts;
    for (int d : drives) {
      HardDrive* drive = driveInTree(m, tree, c, d);
      if (drive == nullptr) return;  // a pulled drive the tree does not show cannot be named
      drive->InitFreeSpace(0);
      const FreeSpace& largest = drive->getFreeSpace().getLargest();
      starts.push_back(largest.startSector);
      // A whole-drive simple volume takes the largest free extent rounded
      // down to a MiB, as a JBOD's promotion does.
      if (wholeDrive && level == kSimpleVolume) count = largest.numSectors / kMiB * kMiB;
    }
    const size_t perGroup = level == kRaid10 ? 2 : level == kRaid50 ? 3 : drives.size();
    for (size_t i = 0; i < drives.size(); ++i) {
      spec.addChunk(0, static_cast<unsigned long>(drives[i]), starts[i], count, i / perGroup, EnumChunkType(0));
    }
    const RoleSnapshot before = m.snapshot(c);
    const std::map<uint32_t, std::set<uint32_t>> had = m.topLevelMembers(c);
    const int answer = tree.createLogicalDrive(spec, false).getReturn();
    m.finishJobs();
    const RoleSnapshot after = m.snapshot(c);
    std::set<uint32_t> named;
    for (int d : drives) named.insert(m.simDrive(c, d).slice);
    bool made = false;
    for (const auto& k : m.topLevelMembers(c)) made = made || (had.count(k.first) == 0 && k.second == named);
    RC_ASSERT(m.topLevelMembers(c).size() <= had.size() + 1);
    checkAnswer(answer, made, before, after, m);
    checkAll(m, c);
  }
  void show(std::ostream& os) const override {
    os << "create a " << levelName(level) << (wholeDrive ? " over whole drives" : "") << " on controller " << c
       << " over drives";
    for (int d : drives) os << " " << d;
  }
};

struct Delete : Command {
  int c = genController();
  size_t k = *rc::gen::inRange<size_t>(0, 8);

  Delete() = default;
  Delete(int controller, size_t which) : c(controller), k(which) {}

  void run(const Model&, DriveRolesMachine& m) const override {
    QelAdapter& tree = m.tree(c);
    LogicalDrive* ld = DriveRolesMachine::logicalDrive(tree, k);
    if (ld == nullptr) return;
    const uint32_t number = static_cast<uint32_t>(ld->getAddr2().logicalDriveID);
    const RoleSnapshot before = m.snapshot(c);
    const int answer = ld->deleteLogicalDrive().getReturn();
    checkAnswer(answer, m.topLevelMembers(c).count(number) == 0, before, m.snapshot(c), m);
    checkAll(m, c);
  }
  void show(std::ostream& os) const override { os << "delete logical drive #" << k << " of controller " << c; }
};

// What a migration step names: logical drive #k of controller c, the drive
// it adds, and the level it goes to (-1: its own).
struct MigrationStep : Command {
  int c = genController();
  size_t k = *rc::gen::inRange<size_t>(0, 8);
  int added = genDrive();
  int level = *rc::gen::element(-1, kRaid0, kRaid5);

  MigrationStep() = default;
  MigrationStep(int controller, size_t which, int drive, int raidLevel)
      : c(controller), k(which), added(drive), level(raidLevel) {}

  // The new shape of ld: its members as they are and the added drive's
  // largest free area, each as long as a member. False (nothing to send)
  // when the added drive is not in the tree, which only a pulled drive may be.
  bool migrationSpec(DriveRolesMachine& m, QelAdapter& tree, LogicalDrive& ld, LogicalDriveSpec& spec) const {
    const int target = level < 0 ? static_cast<int>(ld.getRaidLevel()) : level;
    spec.reset(EnumRaidLevel(target), EnumStripeSize(64), "model");
    uint64_t count = kMemberBlocks;
    for (const Chunk* chunk : DriveRolesMachine::memberChunks(ld)) {
      count = chunk->getNumSector();
      spec.addChunk(0, chunk->getAddr2().deviceID, chunk->getStartSector(), count, 0, EnumChunkType(0));
    }
    HardDrive* drive = driveInTree(m, tree, c, added);
    if (drive == nullptr) return false;
    drive->InitFreeSpace(0);
    spec.addChunk(0, static_cast<unsigned long>(added), drive->getFreeSpace().getLargest().startSector, count, 0,
                  EnumChunkType(0));
    return true;
  }
};

// A migration adding one drive to a logical drive's members, to RAID 0 or
// RAID 5 or at its own level.
struct Migrate : MigrationStep {
  using MigrationStep::MigrationStep;
  Migrate() = default;

  void run(const Model&, DriveRolesMachine& m) const override {
    QelAdapter& tree = m.tree(c);
    LogicalDrive* ld = DriveRolesMachine::logicalDrive(tree, k);
    if (ld == nullptr) return;
    const uint32_t number = static_cast<uint32_t>(ld->getAddr2().logicalDriveID);
    LogicalDriveSpec spec;
    if (!migrationSpec(m, tree, *ld, spec)) return;
    const RoleSnapshot before = m.snapshot(c);
    const int answer = ld->modify(spec).getReturn();
    m.finishJobs();
    const auto members = m.topLevelMembers(c);
    const auto now = members.find(number);
    const bool grown = now != members.end() && now->second.count(m.simDrive(c, added).slice) != 0 &&
                       before.partitions != m.snapshot(c).partitions;
    checkAnswer(answer, grown, before, m.snapshot(c), m);
    checkAll(m, c);
  }
  void show(std::ostream& os) const override {
    os << "migrate logical drive #" << k << " of controller " << c << " adding drive " << added << " to "
       << (level < 0 ? std::string("its own level") : levelName(level));
  }
};

enum class SpareStep { Global, Dedicated, Release };

struct Spare : Command {
  int c = genController();
  int d = genDrive();
  SpareStep step = *rc::gen::element(SpareStep::Global, SpareStep::Dedicated, SpareStep::Dedicated, SpareStep::Release);
  size_t k = *rc::gen::inRange<size_t>(0, 8);

  Spare() = default;
  Spare(int controller, int drive, SpareStep what, size_t which) : c(controller), d(drive), step(what), k(which) {}

  void run(const Model&, DriveRolesMachine& m) const override {
    QelAdapter& tree = m.tree(c);
    HardDrive* drive = driveInTree(m, tree, c, d);
    if (drive == nullptr) return;
    const uint32_t slice = m.simDrive(c, d).slice;
    const RoleSnapshot before = m.snapshot(c);
    int answer = 0;
    bool changed = false;
    switch (step) {
      case SpareStep::Global:
        answer = drive->createGlobalHotSpare().getReturn();
        changed = m.spec(c).failover.isGlobal(slice);
        break;
      case SpareStep::Dedicated: {
        LogicalDrive* ld = DriveRolesMachine::logicalDrive(tree, k);
        if (ld == nullptr) return;
        answer = drive->createAssignedHotSpare(ld).getReturn();
        const SimContainer* owner = nullptr;
        for (const SimContainer& x : m.spec(c).containers.containers) {
          if (x.present && x.number == ld->getAddr2().logicalDriveID) owner = &x;
        }
        const auto set = owner == nullptr ? m.spec(c).failover.dedicated.end()
                                          : m.spec(c).failover.dedicated.find(owner->uid);
        changed = set != m.spec(c).failover.dedicated.end() &&
                  std::count(set->second.begin(), set->second.end(), slice) != 0;
        break;
      }
      case SpareStep::Release: {
        // Releasing a drive that stands by for nothing changes nothing.
        const bool wasSpare = m.spec(c).failover.isSpare(slice);
        answer = drive->deleteHotSpare().getReturn();
        changed = wasSpare && !m.spec(c).failover.isSpare(slice);
        break;
      }
    }
    if (m.isPulled(c, d)) changed = false;  // nothing is done to a drive that is not there
    checkAnswer(answer, changed, before, m.snapshot(c), m);
    checkAll(m, c);
  }
  void show(std::ostream& os) const override {
    const char* what = step == SpareStep::Global ? "make drive " : step == SpareStep::Dedicated ? "dedicate drive "
                                                                                               : "release drive ";
    os << what << d << " of controller " << c;
    if (step == SpareStep::Global) os << " a global spare";
    if (step == SpareStep::Dedicated) os << " to logical drive #" << k;
  }
};

enum class DriveStep { FailThroughLibrary, FailsOnItsOwn, ForceOffline, BringBack, MakeJbod };

struct DriveEvent : Command {
  int c = genController();
  int d = genDrive();
  DriveStep step = *rc::gen::element(DriveStep::FailThroughLibrary, DriveStep::FailThroughLibrary,
                                     DriveStep::FailsOnItsOwn, DriveStep::ForceOffline, DriveStep::BringBack,
                                     DriveStep::MakeJbod);

  DriveEvent() = default;
  DriveEvent(int controller, int drive, DriveStep what) : c(controller), d(drive), step(what) {}

  void run(const Model&, DriveRolesMachine& m) const override {
    QelAdapter& tree = m.tree(c);
    HardDrive* drive = driveInTree(m, tree, c, d);
    if (drive == nullptr) return;
    const uint32_t slice = m.simDrive(c, d).slice;
    const RoleSnapshot before = m.snapshot(c);
    auto liveOnDrive = [&] {
      size_t n = 0;
      for (const SimPartition& p : m.spec(c).containers.table) n += isOnDrive(p) && isLive(p) && p.slice() == slice;
      return n;
    };
    size_t heldBefore = 0;  // member partitions on the drive, live or dead
    for (const auto& p : before.partitions) heldBefore += std::get<1>(p) == slice;
    int answer = 0;
    bool changed = false;
    switch (step) {
      case DriveStep::FailThroughLibrary:
        answer = drive->setState(EnumPhysicalDeviceState(2)).getReturn();
        // Failing space already failed is the same change made again.
        changed = heldBefore != 0 && liveOnDrive() == 0;
        break;
      case DriveStep::FailsOnItsOwn:
        if (m.indexOf(c, d) < 0) return;  // a pulled drive fails nowhere
        m.sim().failDrive(c, m.indexOf(c, d));
        // The controller marks a failed drive's members dead at once.
        RC_ASSERT(liveOnDrive() == 0);
        checkAll(m, c);
        return;
      case DriveStep::ForceOffline:
        answer = drive->downHardDrive(true).getReturn();
        changed = m.simDrive(c, d).operations.down;
        // The controller loses a drive taken down as a failed one: its
        // members are dead at once.
        if (answer == 0 && !m.isPulled(c, d)) RC_ASSERT(liveOnDrive() == 0);
        break;
      case DriveStep::BringBack:
        answer = drive->downHardDrive(false).getReturn();
        changed = !m.simDrive(c, d).operations.down;
        break;
      case DriveStep::MakeJbod:
        answer = drive->createJBOD().getReturn();
        changed = m.simDrive(c, d).operations.jbod && !std::get<0>(before.drives.at(static_cast<size_t>(d)));
        break;
    }
    // A pulled drive's placeholder stands for a device that is not there:
    // nothing done to it is a change made.
    if (m.isPulled(c, d)) changed = false;
    checkAnswer(answer, changed, before, m.snapshot(c), m);
    checkAll(m, c);
  }
  void show(std::ostream& os) const override {
    static const char* const names[] = {"fail through the library", "fails on its own", "force offline",
                                        "bring back", "make a JBOD of"};
    os << names[static_cast<int>(step)] << " drive " << d << " of controller " << c;
  }
};

}  // namespace
}  // namespace drivemodel

#include "tests/RaidModel/Implementation/Qel/Logical/DriveBaySteps.h"
#include "tests/RaidModel/Implementation/Qel/Logical/DriveRebuildSteps.h"
#include "tests/RaidModel/Implementation/Qel/Logical/DriveRolesPlaybackSteps.h"
#include "tests/RaidModel/Implementation/Qel/Logical/DriveMemberFailureSteps.h"
#include "tests/RaidModel/Implementation/Qel/Logical/DriveMigrationSteps.h"
#include "tests/RaidModel/Implementation/Qel/Logical/DriveCandidateSteps.h"

namespace drivemodel {
namespace {

// Sequences of at most this many steps: long enough for every kind of step
// to meet the others, short enough for a budget on a busy machine.
constexpr int kMostSteps = 24;

auto anyStep() {
  // Spares and drive events weigh more: the roles meet in their orders.
  return rc::state::gen::execOneOfWithArgs<Create, Create, Delete, Migrate, Spare, Spare, Spare, DriveEvent,
                                           DriveEvent, BayStep, RebuildStep, SaveConfiguration, PlayBack,
                                           MemberFails, SpareWhileDegraded, CreateTwoLevel, StartMigration,
                                           EndMigrations, CandidateSpare>();
}

// The shrunk sequences the generated runs found, kept as they were found.
TEST(DriveRolesModelTest, TheSequencesFoundKeepTheRules) {
  using Step = std::shared_ptr<const Command>;
  struct Sequence {
    const char* what;
    std::vector<Step> steps;
  };
  const Sequence sequences[] = {
      {"a JBOD made of a drive forced offline",
       {std::make_shared<DriveEvent>(0, 3, DriveStep::ForceOffline),
        std::make_shared<DriveEvent>(0, 3, DriveStep::MakeJbod)}},
      {"a JBOD forced offline", {std::make_shared<DriveEvent>(1, 2, DriveStep::MakeJbod),
                                 std::make_shared<DriveEvent>(1, 2, DriveStep::ForceOffline)}},
      {"a RAID 50 deleted, its legs left on the drives",
       {std::make_shared<Create>(1, kRaid50, std::vector<int>{0, 1, 2, 3, 4, 5}, false),
        std::make_shared<Delete>(1, 0), std::make_shared<Spare>(1, 4, SpareStep::Global, 0)}},
      {"a spare dedicated to two logical drives, taken by one's rebuild",
       {std::make_shared<Create>(0, kRaid1, std::vector<int>{0, 1}, false),
        std::make_shared<Create>(0, kRaid1, std::vector<int>{2, 3}, false),
        std::make_shared<Spare>(0, 4, SpareStep::Dedicated, 0), std::make_shared<Spare>(0, 4, SpareStep::Dedicated, 1),
        std::make_shared<DriveEvent>(0, 1, DriveStep::FailThroughLibrary),
        std::make_shared<DriveEvent>(0, 3, DriveStep::FailThroughLibrary)}},
      {"a migration adding a dedicated spare of the logical drive",
       {std::make_shared<Create>(0, kRaid1, std::vector<int>{0, 1}, false),
        std::make_shared<Spare>(0, 2, SpareStep::Dedicated, 0), std::make_shared<Migrate>(0, 0, 2, kRaid5)}},
      {"a rebuild's target forced offline while the rebuild runs",
       {std::make_shared<Create>(0, kRaid0, std::vector<int>{0, 1}, false),
        std::make_shared<Create>(0, kRaid1, std::vector<int>{0, 2}, false), std::make_shared<Delete>(0, 0),
        std::make_shared<Spare>(0, 1, SpareStep::Dedicated, 0),
        std::make_shared<DriveEvent>(0, 0, DriveStep::FailThroughLibrary),
        std::make_shared<DriveEvent>(0, 1, DriveStep::ForceOffline), std::make_shared<RebuildStep>(0, false)}},
      {"a dedicated spare forced offline, then a member failing",
       {std::make_shared<Create>(0, kRaid1, std::vector<int>{0, 1}, false),
        std::make_shared<Spare>(0, 2, SpareStep::Dedicated, 0),
        std::make_shared<DriveEvent>(0, 2, DriveStep::ForceOffline),
        std::make_shared<DriveEvent>(0, 0, DriveStep::FailThroughLibrary)}},
      {"a spare failed through the library", {std::make_shared<Spare>(0, 5, SpareStep::Global, 0),
                                              std::make_shared<DriveEvent>(0, 5, DriveStep::FailThroughLibrary)}},
      {"a simple volume of part of a JBOD, then of the whole of it",
       {std::make_shared<DriveEvent>(0, 1, DriveStep::MakeJbod),
        std::make_shared<Create>(0, kSimpleVolume, std::vector<int>{1}, false),
        std::make_shared<Create>(0, kSimpleVolume, std::vector<int>{1}, true)}},
      {"a spare saved with two dedications, dedicated to one of them when played back",
       {std::make_shared<Create>(0, kRaid1, std::vector<int>{0, 1}, false),
        std::make_shared<Create>(0, kRaid1, std::vector<int>{2, 3}, false),
        std::make_shared<Spare>(0, 4, SpareStep::Dedicated, 0), std::make_shared<Spare>(0, 4, SpareStep::Dedicated, 1),
        std::make_shared<SaveConfiguration>(), std::make_shared<Spare>(0, 4, SpareStep::Release, 0),
        std::make_shared<Spare>(0, 4, SpareStep::Dedicated, 0),
        std::make_shared<PlayBack>(0, 0, FORCE_ALL)}},
      {"a drive with no role released", {std::make_shared<Spare>(1, 3, SpareStep::Release, 0)}},
      {"a drive forced offline, dedicated",
       {std::make_shared<DriveEvent>(0, 1, DriveStep::ForceOffline),
        std::make_shared<Create>(0, kSimpleVolume, std::vector<int>{0}, false),
        std::make_shared<Spare>(0, 1, SpareStep::Dedicated, 0)}},
      {"a dedicated spare saved, a global spare when played back",
       {std::make_shared<Create>(0, kRaid1, std::vector<int>{0, 1}, false),
        std::make_shared<Spare>(0, 2, SpareStep::Dedicated, 0), std::make_shared<SaveConfiguration>(),
        std::make_shared<Spare>(0, 2, SpareStep::Release, 0), std::make_shared<Spare>(0, 2, SpareStep::Global, 0),
        std::make_shared<PlayBack>(0, 0, FORCE_ALL)}},
      {"a dedication saved whose logical drive is gone when played back",
       {std::make_shared<Create>(1, kRaid1, std::vector<int>{0, 1}, false),
        std::make_shared<Create>(1, kRaid1, std::vector<int>{2, 3}, false),
        std::make_shared<Spare>(1, 4, SpareStep::Dedicated, 1), std::make_shared<SaveConfiguration>(),
        std::make_shared<Delete>(1, 1), std::make_shared<PlayBack>(1, 1, FORCE_LOGICAL_DRIVES)}},
      {"a global spare saved, played back after a drive was pulled",
       {std::make_shared<Spare>(0, 0, SpareStep::Global, 0), std::make_shared<SaveConfiguration>(),
        std::make_shared<DriveEvent>(0, 0, DriveStep::FailsOnItsOwn), std::make_shared<BayStep>(0, 0, true),
        std::make_shared<PlayBack>(0, 0, FORCE_ALL)}},
      {"a mirror whose members fail on their own",
       {std::make_shared<Create>(0, kRaid1, std::vector<int>{0, 1}, false),
        std::make_shared<DriveEvent>(0, 0, DriveStep::FailsOnItsOwn),
        std::make_shared<DriveEvent>(0, 1, DriveStep::FailsOnItsOwn)}},
      {"a member of a RAID 50 marked a candidate spare",
       {std::make_shared<Create>(0, kRaid50, std::vector<int>{0, 1, 2, 3, 4, 5}, false),
        std::make_shared<CandidateSpare>(0, 0)}},
      {"a member of a RAID 10's leg pulled, rebuilt onto the RAID 10's dedicated spare",
       {std::make_shared<Create>(0, kRaid10, std::vector<int>{0, 1, 2, 3}, false),
        std::make_shared<Spare>(0, 4, SpareStep::Dedicated, 0), std::make_shared<BayStep>(0, 0, true)}},
      {"a drive a held migration adds marked a candidate spare",
       {std::make_shared<Create>(0, kRaid1, std::vector<int>{0, 1}, false),
        std::make_shared<StartMigration>(0, 0, 7, kRaid5), std::make_shared<CandidateSpare>(0, 7),
        std::make_shared<EndMigrations>(0)}},
      {"a playback stopped at a logical drive it could not make again, before the spare roles",
       {std::make_shared<Create>(0, kSimpleVolume, std::vector<int>{0}, false),
        std::make_shared<MemberFails>(0, 0, 0, false), std::make_shared<Spare>(0, 1, SpareStep::Dedicated, 0),
        std::make_shared<SaveConfiguration>(), std::make_shared<Delete>(0, 0),
        std::make_shared<PlayBack>(0, 0, FORCE_NONE)}},
      {"a mirror's member failed while its held migration to RAID 5 waits",
       {std::make_shared<Create>(0, kRaid1, std::vector<int>{2, 0}, false),
        std::make_shared<StartMigration>(0, 0, 1, kRaid5),
        std::make_shared<DriveEvent>(0, 2, DriveStep::FailThroughLibrary), std::make_shared<EndMigrations>(0)}},
      {"a stripe's member forced offline while its held migration to RAID 5 waits",
       {std::make_shared<Create>(0, kRaid0, std::vector<int>{0, 1}, false),
        std::make_shared<StartMigration>(0, 0, 2, kRaid5), std::make_shared<DriveEvent>(0, 1, DriveStep::ForceOffline),
        std::make_shared<EndMigrations>(0)}},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.what);
    DriveRolesMachine machine;
    Model model;
    for (size_t i = 0; i < sequence.steps.size(); ++i) {
      std::ostringstream shown;
      sequence.steps[i]->show(shown);
      SCOPED_TRACE(shown.str());
      try {
        sequence.steps[i]->run(model, machine);
      } catch (const rc::detail::CaseResult& broken) {
        ADD_FAILURE() << broken.description;
        break;
      }
    }
  }
}

TEST(DriveRolesModelTest, EveryStepKeepsTheControllersRulesAndAnswersWhatHappened) {
  stor_test::fixModelTestBudget(20);
  stor_test::reportExpectFailuresToRapidCheck();
  stor_test::reportExpectFailuresToRapidCheck();
  const bool held = rc::check("drive roles hold under any sequence of steps", [] {
    const auto steps = *rc::gen::resize(kMostSteps, rc::state::gen::commands(Model{}, anyStep()));
    stor_test::runOnOwnStack([&] {
      DriveRolesMachine machine;
      Model model;
      stor_test::runAllEchoingFailure(steps, model, machine);
    });
  });
  EXPECT_TRUE(held);
}

}  // namespace
}  // namespace drivemodel
