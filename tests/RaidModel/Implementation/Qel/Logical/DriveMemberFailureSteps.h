#pragma once
// Steps of the drive-role model test aimed at a logical drive's members:
// a member failing (a leg's member too, for a RAID 10 or RAID 50), a spare
// given to a logical drive that already misses a member and then another
// member failing, and creations of two-level logical drives, so that
// dedications and failures meet them often. Included by
// DriveRolesModelTest.cpp where the steps are registered, after the checks
// every step runs (checkAll, checkAnswer) and the other steps.
//
// What the controller is expected to do when a live member goes dead: with
// automatic failover on, a container that still holds its data (a mirror
// with a live half, a parity container within its parity) takes a spare
// that answers, one dedicated to the logical drive (the two-level one for a
// leg) before a global one, and that drive leaves every spare set; with no
// such spare, or no data left, the member stays dead where it was.

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "sim/containers/SimMorph.h"
#include "sim/drives/SimDriveOperations.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

namespace drivemodel {
namespace {

// A drive that could take a rebuilt member now: in its bay, not down,
// not failed, and carrying no partition.
inline bool answersAsSpare(DriveRolesMachine& m, int c, uint32_t slice) {
  if (!simDriveServes(m.sim().controller(c), slice)) return false;
  return !m.spec(c).containers.carriesContainer(slice);
}

// Whether the container still holds the data of a dead member: a mirror
// with a live half, a single-parity container with one dead member at most.
inline bool keepsItsData(DriveRolesMachine& m, int c, uint32_t container) {
  const SimContainer* k = nullptr;
  for (const SimContainer& x : m.spec(c).containers.containers) {
    if (x.present && x.number == container) k = &x;
  }
  if (k == nullptr || (k->type != kMirror && k->type != kRaid5)) return false;
  size_t live = 0, dead = 0;
  for (const SimPartition& p : m.spec(c).containers.table) {
    if (isOnDrive(p) && p.primaryContainer() == container) (isLive(p) ? live : dead) += 1;
  }
  return k->type == kMirror ? live != 0 : dead <= 1;
}

// A member of logical drive #k fails, through the library or on its own.
struct MemberFails : Command {
  int c = genController();
  size_t k = *rc::gen::inRange<size_t>(0, 8);
  size_t which = *rc::gen::inRange<size_t>(0, 6);
  bool throughLibrary = *rc::gen::arbitrary<bool>();

  MemberFails() = default;
  MemberFails(int controller, size_t logical, size_t member, bool library)
      : c(controller), k(logical), which(member), throughLibrary(library) {}

  // The drive (by target) of the logical drive's member `which`, or -1.
  int memberDrive(DriveRolesMachine& m) const {
    QelAdapter& tree = m.tree(c);
    LogicalDrive* ld = DriveRolesMachine::logicalDrive(tree, k);
    if (ld == nullptr) return -1;
    const auto members = m.topLevelMembers(c);
    const auto found = members.find(static_cast<uint32_t>(ld->getAddr2().logicalDriveID));
    if (found == members.end() || found->second.empty()) return -1;
    const uint32_t slice = *std::next(found->second.begin(), static_cast<long>(which % found->second.size()));
    for (int d = 0; d < kDrives; ++d) {
      if (m.simDrive(c, d).slice == slice) return d;
    }
    return -1;
  }

  void run(const Model&, DriveRolesMachine& m) const override {
    const int d = memberDrive(m);
    if (d < 0 || m.isPulled(c, d)) return;
    const uint32_t slice = m.simDrive(c, d).slice;
    // What stood by before the failure, and the member partitions live on
    // the drive with the logical drive each belongs to.
    const RoleSnapshot before = m.snapshot(c);
    std::set<uint32_t> answering;
    for (int other = 0; other < kDrives; ++other) {
      const uint32_t s = m.simDrive(c, other).slice;
      if (!m.isPulled(c, other) && answersAsSpare(m, c, s)) answering.insert(s);
    }
    struct Lost {
      uint32_t container, top;
      uint64_t blocks;
    };
    std::vector<Lost> lost;
    for (const SimPartition& p : m.spec(c).containers.table) {
      if (isOnDrive(p) && isLive(p) && p.slice() == slice) {
        lost.push_back({p.primaryContainer(), m.topLevelOf(c, p.primaryContainer()), p.quad(264)});
      }
    }
    if (throughLibrary) {
      HardDrive* drive = m.hardDrive(m.tree(c), d);
      RC_ASSERT(drive != nullptr);
      const int answer = drive->setState(EnumPhysicalDeviceState(2)).getReturn();
      size_t liveNow = 0;
      for (const SimPartition& p : m.spec(c).containers.table) liveNow += isOnDrive(p) && isLive(p) && p.slice() == slice;
      // Failing members already dead is the same change made again.
      size_t held = 0;
      for (const auto& p : before.partitions) held += std::get<1>(p) == slice;
      checkAnswer(answer, held != 0 && liveNow == 0, before, m.snapshot(c), m);
      if (answer != 0) return checkAll(m, c);
    } else {
      m.sim().failDrive(c, m.indexOf(c, d));
    }
    const RoleSnapshot after = m.snapshot(c);
    for (const Lost& l : lost) checkRebuilt(m, l.container, l.top, slice, before, after, answering);
    checkAll(m, c);
  }

  // The lost member is dead on the failed drive, or live on a drive that
  // stood by for its logical drive, a dedicated one chosen before a global
  // one; it stays dead only when no spare answered or the data is gone.
  void checkRebuilt(DriveRolesMachine& m, uint32_t container, uint32_t top, uint32_t failed, const RoleSnapshot& before,
                    const RoleSnapshot& after, const std::set<uint32_t>& answering) const {
    const auto dedicatedOf = [&](const RoleSnapshot& s) {
      const auto set = s.dedicated.find(top);
      return set == s.dedicated.end() ? std::vector<uint32_t>{} : set->second;
    };
    const std::vector<uint32_t> dedicated = dedicatedOf(before);
    auto stoodBy = [&](const std::vector<uint32_t>& set) {
      std::vector<uint32_t> out;
      for (uint32_t s : set) {
        if (answering.count(s) != 0) out.push_back(s);
      }
      return out;
    };
    std::set<uint32_t> took;
    for (const auto& p : after.partitions) {
      if (std::get<0>(p) == container && std::get<4>(p) && before.partitions.count(p) == 0) took.insert(std::get<1>(p));
    }
    RC_LOG() << "container " << container << " of logical drive " << top << ": rebuilt onto " << took.size()
             << " drive(s)\n";
    RC_ASSERT(took.size() <= 1);
    if (took.empty()) {
      const bool couldTake = !stoodBy(dedicated).empty() || !stoodBy(before.global).empty();
      RC_ASSERT(!(couldTake && keepsItsData(m, c, container)) || m.spec(c).containers.autoFailover == 0);
      return;
    }
    const uint32_t spare = *took.begin();
    RC_ASSERT(spare != failed);
    const bool wasDedicated = std::count(dedicated.begin(), dedicated.end(), spare) != 0;
    const bool wasGlobal = std::count(before.global.begin(), before.global.end(), spare) != 0;
    RC_ASSERT(wasDedicated || wasGlobal);
    if (!wasDedicated) RC_ASSERT(stoodBy(dedicated).empty());
    RC_ASSERT(std::count(after.global.begin(), after.global.end(), spare) == 0);
    for (const auto& set : after.dedicated) RC_ASSERT(std::count(set.second.begin(), set.second.end(), spare) == 0);
  }

  void show(std::ostream& os) const override {
    os << "member #" << which << " of logical drive #" << k << " of controller " << c
       << (throughLibrary ? " failed through the library" : " fails on its own");
  }
};

// A spare given (global, or dedicated to it) while logical drive #k misses
// a member, then another of its members failing.
struct SpareWhileDegraded : Command {
  int c = genController();
  size_t k = *rc::gen::inRange<size_t>(0, 8);
  int d = genDrive();
  SpareStep step = *rc::gen::element(SpareStep::Global, SpareStep::Dedicated);
  size_t which = *rc::gen::inRange<size_t>(0, 6);
  bool throughLibrary = *rc::gen::arbitrary<bool>();

  SpareWhileDegraded() = default;
  SpareWhileDegraded(int controller, size_t logical, int drive, SpareStep kind, size_t member, bool library)
      : c(controller), k(logical), d(drive), step(kind), which(member), throughLibrary(library) {}

  bool degraded(DriveRolesMachine& m) const {
    QelAdapter& tree = m.tree(c);
    LogicalDrive* ld = DriveRolesMachine::logicalDrive(tree, k);
    if (ld == nullptr) return false;
    const uint32_t top = static_cast<uint32_t>(ld->getAddr2().logicalDriveID);
    for (const SimPartition& p : m.spec(c).containers.table) {
      if (isOnDrive(p) && !isLive(p) && m.topLevelOf(c, p.primaryContainer()) == top) return true;
    }
    return false;
  }

  void run(const Model& model, DriveRolesMachine& m) const override {
    if (!degraded(m)) return;
    Spare(c, d, step, k).run(model, m);
    MemberFails(c, k, which, throughLibrary).run(model, m);
  }
  void show(std::ostream& os) const override {
    os << (step == SpareStep::Global ? "make drive " : "dedicate drive ") << d << " of controller " << c
       << (step == SpareStep::Global ? "" : " to logical drive #" + std::to_string(k))
       << " while logical drive #" << k << " misses a member, then its member #" << which
       << (throughLibrary ? " failed through the library" : " fails on its own");
  }
};

// A RAID 10 over four drives or a RAID 50 over six, which leaves drives
// over to stand by for it.
struct CreateTwoLevel : Create {
  CreateTwoLevel() : Create(genController(), *rc::gen::element(kRaid10, kRaid50), {}, false) {
    const size_t n = level == kRaid10 ? 4 : 6;
    drives = *rc::gen::unique<std::vector<int>>(n, rc::gen::inRange(0, kDrives));
  }
};

}  // namespace
}  // namespace drivemodel
