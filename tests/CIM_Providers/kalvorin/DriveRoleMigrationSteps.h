#pragma once
// A step of the provider's drive-role model test: spare calls made while a
// migration runs. ModifyVD starts a RAID 5 migration adding a drive and the
// controller holds it; AssignSpares and UnassignSpares follow, some naming
// the drive the migration lays a member on; then the migration runs to its
// end. Included by DriveRoleModelTest.cpp where the steps are registered,
// after the model, its checks and the spare steps.
//
// What is expected: the drive a running migration lays a member on is in
// use, refused as a spare like a member; every other spare call is answered
// as without the migration; the migration ends with the drive a member and
// the spare roles given meanwhile kept.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kalvorintest {
namespace {

class MigrationDriver : public DriveRoleFixture {
 public:
  // ModifyVD to RAID 5 over the members, answered before the controller's
  // job moves: the job stays held until finishJobs.
  static uint32_t startHeldMigration(int logicalDrive, const std::vector<uint32_t>& members, const std::string& name) {
    holdJobs();
    return call(poolViewPath("0_" + std::to_string(logicalDrive)), "ModifyVD",
                createVDArgs(memberChunks(members), name.c_str(), kRaid5))
        .value;
  }
  static size_t runningMigrations() {
    constexpr uint32_t kMigrationJob = 108, kRunningJob = 102;
    size_t n = 0;
    simulator->locked([&] {
      for (const SimJob& j : simulator->controller(0).jobs().all()) n += j.type == kMigrationJob && j.status == kRunningJob;
    });
    return n;
  }
};

// One spare call made while the migration runs.
struct SpareCall {
  bool assign = true;
  bool dedicated = false;  // to or from the migrating logical drive; else global
  std::vector<uint32_t> drives;
};

struct SparesWhileMigrating : RoleCommand {
  AddMember migration{"", 0};
  std::vector<SpareCall> calls;

  SparesWhileMigrating(AddMember added, std::vector<SpareCall> made) : migration(std::move(added)), calls(std::move(made)) {}
  explicit SparesWhileMigrating(const RoleModel& model) : migration(model) {
    const size_t n = *rc::gen::inRange<size_t>(1, 4);
    for (size_t i = 0; i < n; ++i) {
      SpareCall call;
      call.assign = *rc::gen::element(true, true, false);
      call.dedicated = *rc::gen::arbitrary<bool>();
      // The migration's new drive is named often: it is the one to refuse.
      const size_t count = *rc::gen::inRange<size_t>(1, 3);
      for (size_t k = 0; k < count; ++k) {
        call.drives.push_back(*rc::gen::weightedOneOf<uint32_t>(
            {{1, rc::gen::just(migration.drive)}, {2, rc::gen::inRange<uint32_t>(0, kRoleDrives)}}));
      }
      calls.push_back(call);
    }
  }

  // The model while the migration runs: its new drive counts as a member.
  RoleModel migrating(const RoleModel& model) const {
    RoleModel during = model;
    during.drives[migration.drive].memberOf = migration.target;
    return during;
  }
  static RoleModel asTheControllerHoldsIt(RoleModel during, uint32_t added) {
    during.drives[added].memberOf.clear();
    return during;
  }

  void checkPreconditions(const RoleModel& model) const override {
    migration.checkPreconditions(model);
    RC_PRE(migration.accepted(model));
    for (const SpareCall& call : calls) {
      for (uint32_t d : call.drives) RC_PRE(!model.drives[d].failed && !model.drives[d].pulled);
    }
  }
  void apply(RoleModel& model) const override {
    RoleModel during = migrating(model);
    for (const SpareCall& call : calls) {
      if (call.assign) {
        AssignSpares(call.drives, call.dedicated ? SetKind::Dedicated : SetKind::OwnGlobal, migration.target)
            .apply(during);
      } else {
        UnassignSpares(call.drives, call.dedicated, migration.target).apply(during);
      }
    }
    model = asTheControllerHoldsIt(during, migration.drive);
    migration.apply(model);
  }

  void run(const RoleModel& model, RoleSystem& system) const override {
    const ControllerFacts before = RoleDriver::controllerFacts();
    std::vector<uint32_t> members = model.logicalDrives.at(migration.target).members;
    members.push_back(migration.drive);
    const uint32_t started =
        MigrationDriver::startHeldMigration(system.numbers.at(migration.target), members, migration.target);
    RC_ASSERT(started == 0u);
    RC_ASSERT(MigrationDriver::runningMigrations() == 1u);
    RC_ASSERT(RoleDriver::controllerFacts().text() == before.text());

    RoleModel during = migrating(model);
    const std::string target = migration.target;
    for (const SpareCall& call : calls) {
      const ControllerFacts now = RoleDriver::controllerFacts();
      const std::string logical = std::to_string(system.numbers.at(target));
      bool accepted = false;
      uint32_t answer = 0;
      if (call.assign) {
        const AssignSpares assign(call.drives, call.dedicated ? SetKind::Dedicated : SetKind::OwnGlobal, target);
        accepted = assign.accepted(during);
        answer = RoleDriver::assignSpares(call.drives, call.dedicated ? "RedundancySet_0_" + logical
                                                                      : "GlobalRedundancySet_0");
        if (accepted) assign.apply(during);
      } else {
        const UnassignSpares release(call.drives, call.dedicated, target);
        accepted = release.accepted(during);
        answer = RoleDriver::unassignSpares(call.drives, call.dedicated ? "0_" + logical : "");
        if (accepted) release.apply(during);
      }
      RC_LOG() << (call.assign ? "assign " : "release ") << listText(call.drives)
               << (call.dedicated ? " dedicated" : " global") << ": answer " << answer << "\n";
      if (!accepted) {
        RC_ASSERT(answer != 0u);
        RC_ASSERT(RoleDriver::controllerFacts().text() == now.text());
      } else {
        RC_ASSERT(answer == 0u);
        expectControllerAsModelled(asTheControllerHoldsIt(during, migration.drive), system);
      }
      RC_ASSERT(MigrationDriver::runningMigrations() == 1u);
      RoleDriver::viewsShowTheController();
    }
    RoleDriver::finishJobs();
    RoleModel after = model;
    apply(after);
    expectControllerAsModelled(after, system);
    RoleDriver::viewsShowTheController();
  }
  void show(std::ostream& os) const override {
    os << "ModifyVD " << migration.target << " to RAID 5 adding " << migration.drive << " held; then";
    for (const SpareCall& call : calls) {
      os << (call.assign ? " AssignSpares " : " UnassignSpares ") << listText(call.drives)
         << (call.dedicated ? (call.assign ? " to " : " from ") + migration.target : std::string(" global")) << ";";
    }
    os << " the migration ends";
  }
};

}  // namespace
}  // namespace kalvorintest
