#pragma once
// Steps of the drive-role model test around a migration left running: one
// step starts it and the controller holds it where it is, so that spare
// calls, drive events and candidate marks of later steps meet it; another
// step lets it run to its end. Included by DriveRolesModelTest.cpp where
// the steps are registered, after the checks every step runs (checkAll,
// checkAnswer) and the other steps.
//
// What the controller is expected to do: a migration starts without
// changing a partition or a role, and the drives it lays members on are in
// use while it runs (no spare, JBOD or member of anything else); at its end
// the logical drive has its new members, or, when one of them went down or
// failed meanwhile, the job ends with errors and the logical drive keeps
// its shape. No spare role changes at the end.

#include <ostream>
#include <vector>

#include "sim/containers/SimJobs.h"

namespace drivemodel {
namespace {

constexpr uint32_t kMigrationJob = 108;
constexpr uint32_t kMigrationPaceMs = 100;

// The controller's running migrations (job ids).
inline std::vector<uint32_t> runningMigrations(DriveRolesMachine& m, int c) {
  std::vector<uint32_t> ids;
  m.sim().locked([&] {
    for (const SimJob& j : m.sim().controller(c).jobs().all()) {
      if (j.type == kMigrationJob && j.status == kRunning) ids.push_back(j.id);
    }
  });
  return ids;
}

// Holds (pace 0: the job stands still) or frees the controller's running
// migrations: held, they outlast the steps that run the other jobs on.
inline void paceMigrations(DriveRolesMachine& m, int c, uint32_t paceMs) {
  m.sim().locked([&] {
    for (SimJob& j : m.sim().controller(c).jobs().all()) {
      if (j.type == kMigrationJob && j.status == kRunning) j.stepMs = paceMs;
    }
  });
}

// A migration of logical drive #k adding one drive, started and held.
struct StartMigration : MigrationStep {
  using MigrationStep::MigrationStep;
  StartMigration() = default;

  void run(const Model&, DriveRolesMachine& m) const override {
    QelAdapter& tree = m.tree(c);
    LogicalDrive* ld = DriveRolesMachine::logicalDrive(tree, k);
    if (ld == nullptr) return;
    LogicalDriveSpec spec;
    if (!migrationSpec(m, tree, *ld, spec)) return;
    const size_t running = runningMigrations(m, c).size();
    const RoleSnapshot before = m.snapshot(c);
    const int answer = ld->modify(spec).getReturn();
    paceMigrations(m, c, 0);
    const bool started = runningMigrations(m, c).size() == running + 1;
    RC_ASSERT(before.partitions == m.snapshot(c).partitions);
    checkAnswer(answer, started, before, m.snapshot(c), m);
    checkAll(m, c);
  }
  void show(std::ostream& os) const override {
    os << "start a migration of logical drive #" << k << " of controller " << c << " adding drive " << added
       << " to " << (level < 0 ? std::string("its own level") : levelName(level)) << ", held";
  }
};

// The controller's held migrations run to their end.
struct EndMigrations : Command {
  int c = genController();

  EndMigrations() = default;
  explicit EndMigrations(int controller) : c(controller) {}

  void run(const Model&, DriveRolesMachine& m) const override {
    const std::vector<uint32_t> ids = runningMigrations(m, c);
    if (ids.empty()) return;
    const RoleSnapshot before = m.snapshot(c);
    paceMigrations(m, c, kMigrationPaceMs);
    m.advanceJobs(c, uint64_t{1} << 50);
    RC_ASSERT(runningMigrations(m, c).empty());
    const RoleSnapshot after = m.snapshot(c);
    RC_ASSERT(before.global == after.global);
    RC_ASSERT(before.dedicated == after.dedicated);
    RC_ASSERT(before.drives == after.drives);
    checkAll(m, c);
  }
  void show(std::ostream& os) const override { os << "run the held migrations of controller " << c << " to their end"; }
};

}  // namespace
}  // namespace drivemodel
