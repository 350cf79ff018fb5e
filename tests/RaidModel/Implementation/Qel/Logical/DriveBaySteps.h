#pragma once
// Steps of the drive-role model test: a drive pulled from its bay and pushed
// back. Included by DriveRolesModelTest.cpp where the steps are registered,
// after the checks every step runs (checkAll) and the generators.
//
// What the controller is expected to do: a pulled drive's live members go
// dead, each one either staying on the drive or rebuilt onto a drive that
// was a spare for its logical drive (for a leg of a RAID 10 or RAID 50, the
// two-level one, whose set holds the dedicated spares); the pulled drive's
// own spare roles stay listed; nothing else changes. A drive pushed back changes no role: only
// its presence.

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <tuple>
#include <vector>

namespace drivemodel {
namespace {

struct BayStep : Command {
  int c = genController();
  int d = genDrive();
  bool pull = *rc::gen::arbitrary<bool>();

  BayStep() = default;
  BayStep(int controller, int drive, bool pulling) : c(controller), d(drive), pull(pulling) {}

  void run(const Model&, DriveRolesMachine& m) const override {
    const bool wasPulled = m.isPulled(c, d);
    const uint32_t slice = m.simDrive(c, d).slice;
    const RoleSnapshot before = m.snapshot(c);
    std::map<uint32_t, uint32_t> topOf;  // container -> its logical drive, while the legs are all there
    for (const auto& p : before.partitions) topOf[std::get<0>(p)] = m.topLevelOf(c, std::get<0>(p));
    const bool moved = pull ? m.sim().removeDrive(c, 0, static_cast<uint32_t>(d))
                            : m.sim().returnDrive(c, 0, static_cast<uint32_t>(d));
    RC_ASSERT(moved == (pull != wasPulled));
    RC_ASSERT(m.isPulled(c, d) == (pull || (wasPulled && !moved)));
    const RoleSnapshot after = m.snapshot(c);
    for (int other = 0; other < kDrives; ++other) {
      if (other != d) RC_ASSERT(before.drives.at(static_cast<size_t>(other)) == after.drives.at(static_cast<size_t>(other)));
    }
    if (!pull || !moved) {
      RC_ASSERT(before.partitions == after.partitions);
      RC_ASSERT(before.global == after.global);
      RC_ASSERT(before.dedicated == after.dedicated);
    } else {
      checkPulled(slice, topOf, before, after);
    }
    checkAll(m, c);
  }

  // Every member that was live on the pulled drive is dead on it, or live
  // on a drive that stood by for its logical drive; a spare left its sets
  // only to take such a member.
  void checkPulled(uint32_t slice, const std::map<uint32_t, uint32_t>& topOf, const RoleSnapshot& before,
                   const RoleSnapshot& after) const {
    std::set<uint32_t> took;  // slices that took a rebuilt member
    for (const auto& p : after.partitions) {
      if (before.partitions.count(p) == 0) took.insert(std::get<1>(p));
      RC_ASSERT(!(std::get<1>(p) == slice && std::get<4>(p)));
    }
    for (const auto& p : before.partitions) {
      if (std::get<1>(p) != slice || !std::get<4>(p) || after.partitions.count(p) != 0) continue;
      const uint32_t container = std::get<0>(p);
      const bool deadHere = after.partitions.count({container, slice, std::get<2>(p), std::get<3>(p), false}) != 0;
      bool rebuilt = false;
      for (const auto& q : after.partitions) {
        if (std::get<0>(q) != container || !std::get<4>(q) || before.partitions.count(q) != 0) continue;
        const auto dedicated = before.dedicated.find(topOf.at(container));
        const bool stoodBy = std::count(before.global.begin(), before.global.end(), std::get<1>(q)) != 0 ||
                             (dedicated != before.dedicated.end() &&
                              std::count(dedicated->second.begin(), dedicated->second.end(), std::get<1>(q)) != 0);
        rebuilt = rebuilt || stoodBy;
      }
      RC_ASSERT(deadHere || rebuilt);
    }
    auto leftSets = [&](const std::vector<uint32_t>& was, const std::vector<uint32_t>& now) {
      for (uint32_t spare : was) {
        if (std::count(now.begin(), now.end(), spare) == 0) RC_ASSERT(took.count(spare) != 0);
      }
    };
    leftSets(before.global, after.global);
    for (const auto& set : before.dedicated) {
      const auto now = after.dedicated.find(set.first);
      leftSets(set.second, now == after.dedicated.end() ? std::vector<uint32_t>{} : now->second);
    }
  }

  void show(std::ostream& os) const override {
    os << (pull ? "pull drive " : "push back drive ") << d << " of controller " << c;
  }
};

}  // namespace
}  // namespace drivemodel
