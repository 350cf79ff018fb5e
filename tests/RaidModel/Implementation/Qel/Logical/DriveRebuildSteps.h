#pragma once
// Steps of the drive-role model test: the controller's rebuilds moving on by
// one step of their pace, or running to their end. Included by
// DriveRolesModelTest.cpp where the steps are registered, after the checks
// every step runs (checkAll) and the generators.
//
// What the controller is expected to do: a rebuild changes no role (the
// rebuilt member already stands on its drive, which is no spare); a
// rebuild run to its end leaves no member rebuilding; while a member is
// rebuilding the tree shows its drive rebuilding.

#include <ostream>
#include <set>

#include "sim/containers/SimRebuild.h"

namespace drivemodel {
namespace {

// The slices that carry a member being rebuilt.
inline std::set<uint32_t> rebuildingSlices(DriveRolesMachine& m, int c) {
  std::set<uint32_t> slices;
  for (const SimPartition& p : m.spec(c).containers.table) {
    if (isOnDrive(p) && simIsRebuilding(p)) slices.insert(p.slice());
  }
  return slices;
}

struct RebuildStep : Command {
  static constexpr uint64_t kOneStepMs = 100;  // the controller's rebuild pace

  int c = genController();
  bool toTheEnd = *rc::gen::arbitrary<bool>();

  RebuildStep() = default;
  RebuildStep(int controller, bool complete) : c(controller), toTheEnd(complete) {}

  void run(const Model&, DriveRolesMachine& m) const override {
    const RoleSnapshot before = m.snapshot(c);
    m.advanceJobs(c, toTheEnd ? uint64_t{1} << 50 : kOneStepMs);
    RC_ASSERT(before == m.snapshot(c));
    const std::set<uint32_t> rebuilding = rebuildingSlices(m, c);
    if (toTheEnd) RC_ASSERT(rebuilding.empty());
    checkAll(m, c);
    constexpr int kRebuildingState = 5;
    QelAdapter& tree = m.tree(c);
    for (uint32_t slice : rebuilding) {
      HardDrive* drive = m.hardDrive(tree, static_cast<int>(slice));
      RC_ASSERT(drive != nullptr);
      RC_ASSERT(static_cast<int>(drive->getState()) == kRebuildingState);
    }
  }

  void show(std::ostream& os) const override {
    os << (toTheEnd ? "run the rebuilds to their end" : "move the rebuilds on one step") << " on controller " << c;
  }
};

}  // namespace
}  // namespace drivemodel
