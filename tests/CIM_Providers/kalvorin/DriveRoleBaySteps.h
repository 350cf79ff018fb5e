#pragma once
// Steps of the provider's drive-role model test that no client request
// makes: a drive pulled from its bay, pushed back, and the controller's
// rebuilds running to their end. Included by DriveRoleModelTest.cpp where
// the steps are registered, after the model and its checks.
//
// What the controller is expected to do with a pulled drive that carries a
// live member: the member goes dead; a RAID 1 or RAID 5 that can still bear
// the loss rebuilds it onto the spare given earliest among its dedicated
// spares that answer, else among the global ones, and that drive is a member
// being rebuilt and no spare any more; one that cannot bear it stops the
// rebuilds it runs, whose members are dead too (loseMember: a drive that
// fails loses its member the same way). A pulled drive keeps its spare
// roles on the controller; a drive pushed back changes no role.

#include <algorithm>
#include <ostream>
#include <string>

namespace kalvorintest {
namespace {

// The spare the controller rebuilds the logical drive's member onto: the
// earliest given dedicated spare that answers, else the earliest global
// one; -1 when there is none.
int spareFor(const RoleModel& model, const std::string& logicalDrive) {
  auto earliest = [&](bool dedicated) {
    int chosen = -1;
    long since = 0;
    for (uint32_t d = 0; d < kRoleDrives; ++d) {
      const ModelDrive& m = model.drives[d];
      if (m.failed || m.pulled || !m.memberOf.empty()) continue;
      const auto at = m.dedicatedSince.find(logicalDrive);
      const long given = dedicated ? (at == m.dedicatedSince.end() ? 0 : at->second) : (m.global ? m.globalSince : 0);
      if (given == 0 || (chosen >= 0 && given > since)) continue;
      chosen = static_cast<int>(d);
      since = given;
    }
    return chosen;
  };
  const int dedicated = earliest(true);
  return dedicated >= 0 ? dedicated : earliest(false);
}

void loseMember(RoleModel& model, uint32_t drive) {
  ModelDrive& gone = model.drives[drive];
  if (gone.memberOf.empty() || gone.deadMember) return;
  const std::string target = gone.memberOf;
  ModelLogicalDrive& l = model.logicalDrives.at(target);
  gone.rebuilding = false;
  gone.deadMember = true;
  if (l.level == kRaid0) return;
  size_t lost = 0;
  for (uint32_t d : l.members) lost += model.drives[d].deadMember || model.drives[d].rebuilding;
  if (lost > 1) {
    for (uint32_t d : l.members) {
      ModelDrive& m = model.drives[d];
      if (m.rebuilding) m.deadMember = true;
      m.rebuilding = false;
    }
    return;
  }
  const int spare = spareFor(model, target);
  if (spare < 0) return;
  ModelDrive& taken = model.drives[static_cast<size_t>(spare)];
  taken.memberOf = target;
  taken.rebuilding = true;
  taken.global = false;
  taken.dedicatedTo.clear();
  taken.dedicatedSince.clear();
  gone.memberOf.clear();
  gone.deadMember = false;
  std::replace(l.members.begin(), l.members.end(), drive, static_cast<uint32_t>(spare));
}

struct PullDrive : RoleCommand {
  uint32_t drive = *rc::gen::inRange<uint32_t>(0, kRoleDrives);
  explicit PullDrive(const RoleModel&) {}
  explicit PullDrive(uint32_t pulled) : drive(pulled) {}
  void checkPreconditions(const RoleModel& model) const override { RC_PRE(!model.drives[drive].pulled); }

  void apply(RoleModel& model) const override {
    model.drives[drive].pulled = true;
    loseMember(model, drive);
  }
  void run(const RoleModel& model, RoleSystem& system) const override {
    // The rebuild the pull starts stands still until a step runs it.
    RoleDriver::holdJobs();
    RC_ASSERT(RoleDriver::pull(drive));
    RoleModel after = model;
    apply(after);
    expectControllerAsModelled(after, system);
    RoleDriver::viewsShowTheController();
  }
  void show(std::ostream& os) const override { os << "drive " << drive << " is pulled"; }
};

struct PushBackDrive : RoleCommand {
  uint32_t drive = *rc::gen::inRange<uint32_t>(0, kRoleDrives);
  explicit PushBackDrive(const RoleModel&) {}
  explicit PushBackDrive(uint32_t pushed) : drive(pushed) {}
  void checkPreconditions(const RoleModel& model) const override { RC_PRE(model.drives[drive].pulled); }
  void apply(RoleModel& model) const override { model.drives[drive].pulled = false; }
  void run(const RoleModel& model, RoleSystem& system) const override {
    RC_ASSERT(RoleDriver::pushBack(drive));
    RoleModel after = model;
    apply(after);
    expectControllerAsModelled(after, system);
    RoleDriver::viewsShowTheController();
  }
  void show(std::ostream& os) const override { os << "drive " << drive << " is pushed back"; }
};

struct RebuildsRun : RoleCommand {
  explicit RebuildsRun(const RoleModel&) {}
  RebuildsRun() = default;
  void apply(RoleModel& model) const override { model.rebuildsEnd(); }
  void run(const RoleModel& model, RoleSystem& system) const override {
    RoleDriver::finishJobs();
    RoleModel after = model;
    apply(after);
    expectControllerAsModelled(after, system);
    RoleDriver::viewsShowTheController();
  }
  void show(std::ostream& os) const override { os << "the rebuilds run to their end"; }
};

}  // namespace
}  // namespace kalvorintest
