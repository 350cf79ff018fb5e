// Random sequences of a client's requests and drive failures, through the
// strict test object manager, over a controller with eight empty drives:
// spare lists (global, dedicated, the other controller's set, the set of
// nothing), creations, migrations that add a drive, deletions and drives
// failing. After each step: the answer is 0 exactly when the named change
// happened (the controller holds what the model predicts, or what it held
// before), and the provider's views show what the controller holds.
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/CIM_Providers/kalvorin/DriveRoleFixture.h"
#include "tests/support/ModelTestBudget.h"
#include "tests/support/ModelTestFailures.h"
#include "tests/support/OwnStackThread.h"

namespace kalvorintest {
namespace {

// Commands in one sequence: each step waits for the provider's views, so a
// sequence stays short and the budget lies in their number.
constexpr int kMostSteps = 12;

// The provider side, open to the commands.
class RoleDriver : public DriveRoleFixture {
 public:
  using DriveRoleFixture::assignSpares;
  using DriveRoleFixture::controllerFacts;
  using DriveRoleFixture::createLogicalDrive;
  using DriveRoleFixture::deleteLogicalDrive;
  using DriveRoleFixture::failDrive;
  using DriveRoleFixture::finishJobs;
  using DriveRoleFixture::holdJobs;
  using DriveRoleFixture::modifyLogicalDrive;
  using DriveRoleFixture::unassignSpares;
  static bool pull(uint32_t drive) { return simulator->removeDrive(0, 0, drive); }
  static bool pushBack(uint32_t drive) { return simulator->returnDrive(0, 0, drive); }

  // Each drive's DDSpareType and state (failed, spare or in use otherwise),
  // and each logical drive's dedicated set (spare or none), as the views
  // show them.
  static std::string viewsText() {
    std::map<std::string, std::string> drives;
    for (const std::string& view : instances("QEL_DiskDriveView")) {
      const std::string id = field(view, "DDDeviceID");
      if (id.rfind("0_0_", 0) != 0) continue;
      const std::string state = field(view, "DDConfigurationStatus");
      drives[id] = "type " + field(view, "DDSpareType") +
                   (state == "2" ? " failed" : state == "4" ? " spare" : "");
    }
    std::map<std::string, std::string> sets;
    for (const std::string& set : instances("QEL_DedicatedStorageRedundancySet")) {
      const std::string id = field(set, "InstanceID");
      if (id.rfind("RedundancySet_0_", 0) != 0) continue;
      sets[id.substr(14)] = field(set, "RedundancyStatus") == "2" ? "spare" : "none";
    }
    return joined(drives, sets);
  }
  // The same text from what the controller holds.
  static std::string expectedViews(const ControllerFacts& facts) {
    std::map<std::string, std::string> drives;
    std::map<std::string, std::string> sets;
    for (uint32_t c : facts.containers) sets["0_" + std::to_string(c)] = "none";
    for (uint32_t i = 0; i < kRoleDrives; ++i) {
      const DriveFacts& d = facts.drives[i];
      // A pulled drive is no device of the controller: the tree holds at
      // most a placeholder for a member or spare left on it, which no view
      // shows, whatever the drive went through before.
      if (d.pulled) continue;
      const bool spare = d.global || !d.dedicatedTo.empty();
      drives[driveId(i)] = std::string("type ") + (d.global ? "1" : !d.dedicatedTo.empty() ? "2" : "0") +
                           (d.failed ? " failed" : spare ? " spare" : "");
      for (uint32_t c : d.dedicatedTo) sets["0_" + std::to_string(c)] = "spare";
    }
    return joined(drives, sets);
  }
  static ::testing::AssertionResult viewsAreTheControllers() {
    std::string expected;
    return eventually(
        "the views to show the controller",
        [&] {
          const ControllerFacts facts = controllerFacts();
          expected = expectedViews(facts);
          return viewsText();
        },
        [&](const std::string& seen) { return seen == expected; });
  }

  static void reset() {
    const ::testing::AssertionResult clean = cleanController();
    if (!clean) RC_FAIL(clean.message());
    viewsShowTheController();
  }

  static inline std::set<uint32_t> failedBefore;
  static void rescan() { RC_ASSERT(rescanned()); }
  // Fails the step, with what was seen, unless the views come to show the
  // controller.
  static void viewsShowTheController() {
    const ::testing::AssertionResult shown = viewsAreTheControllers();
    if (!shown) {
      std::cerr << shown.message() << "\n";
      RC_FAIL(shown.message());
    }
  }

 private:
  static std::string joined(const std::map<std::string, std::string>& drives,
                            const std::map<std::string, std::string>& sets) {
    std::string text;
    for (const auto& d : drives) text += d.first + " " + d.second + "; ";
    for (const auto& s : sets) text += "set " + s.first + " " + s.second + "; ";
    return text;
  }
};

// What the model expects the controller to hold. Logical drives are known
// by the names the model gives them; the controller's numbers are the
// system's. The spare roles of a failed drive are the controller's own
// business (they are not predicted, only shown as they are).
struct ModelDrive {
  bool global = false;
  std::set<std::string> dedicatedTo;
  std::string memberOf;
  bool failed = false;
  // Out of its bay; its member dead; its member being rebuilt. When each
  // spare role was given: the controller takes the earliest of a set.
  bool pulled = false;
  bool deadMember = false;
  bool rebuilding = false;
  long globalSince = 0;
  std::map<std::string, long> dedicatedSince;
};
struct ModelLogicalDrive {
  uint16_t level = 0;
  std::vector<uint32_t> members;
};
struct RoleModel {
  std::vector<ModelDrive> drives = std::vector<ModelDrive>(kRoleDrives);
  std::map<std::string, ModelLogicalDrive> logicalDrives;
  int made = 0;
  long given = 0;  // spare roles given so far
  // The controller's jobs run to their end: no member is rebuilding.
  void rebuildsEnd() {
    for (ModelDrive& d : drives) d.rebuilding = false;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& l : logicalDrives) out.push_back(l.first);
    return out;
  }
};
// The controller's numbers of the model's logical drives.
struct RoleSystem {
  std::map<std::string, int> numbers;
};

using RoleCommand = rc::state::Command<RoleModel, RoleSystem>;

bool hasDuplicate(std::vector<uint32_t> drives) {
  std::sort(drives.begin(), drives.end());
  return std::adjacent_find(drives.begin(), drives.end()) != drives.end();
}
std::string listText(const std::vector<uint32_t>& drives) {
  std::string text = "[";
  for (uint32_t d : drives) text += " " + std::to_string(d);
  return text + " ]";
}

// What the controller is expected to hold after the model's steps, in the
// controller's numbers. A failed drive's spare roles are taken from what the
// controller holds: they are not predicted.
ControllerFacts modelledFacts(const RoleModel& model, const RoleSystem& system, const ControllerFacts& held) {
  const auto numberOf = [&](const std::string& name) {
    const auto at = system.numbers.find(name);
    if (at == system.numbers.end()) RC_FAIL("the model's " + name + " has no number on the controller");
    return static_cast<uint32_t>(at->second);
  };
  ControllerFacts expected;
  for (const auto& l : model.logicalDrives) expected.containers.insert(numberOf(l.first));
  expected.drives.assign(kRoleDrives, DriveFacts{});
  for (uint32_t i = 0; i < kRoleDrives; ++i) {
    const ModelDrive& m = model.drives[i];
    DriveFacts& d = expected.drives[i];
    d.failed = m.failed;
    d.pulled = m.pulled;
    d.deadMember = m.deadMember;
    d.rebuilding = m.rebuilding;
    if (!m.memberOf.empty()) d.memberOf.insert(numberOf(m.memberOf));
    if (m.failed && i < held.drives.size()) {
      d.global = held.drives[i].global;
      d.dedicatedTo = held.drives[i].dedicatedTo;
      continue;
    }
    d.global = m.global;
    for (const std::string& name : m.dedicatedTo) d.dedicatedTo.insert(numberOf(name));
  }
  return expected;
}

// The controller holds what the model says, for every drive and logical
// drive; else the step fails naming both.
void expectControllerAsModelled(const RoleModel& model, const RoleSystem& system) {
  const ControllerFacts facts = RoleDriver::controllerFacts();
  const ControllerFacts expected = modelledFacts(model, system, facts);
  if (facts.text() != expected.text())
    RC_FAIL("the controller holds\n  " + facts.text() + "\nthe model expects\n  " + expected.text());
}

// The answer and the controller after a request the model either accepts
// (0, and the controller as the model now says) or refuses (not 0, and the
// controller as before, in every role).
void expectAnswer(bool accepted, uint32_t answer, const ControllerFacts& before, const RoleModel& after,
                  const RoleSystem& system) {
  if (!accepted) {
    const std::string now = RoleDriver::controllerFacts().text();
    if (answer == 0u) RC_FAIL("answered 0 to a request the model refuses; the controller now holds\n  " + now);
    if (now != before.text())
      RC_FAIL("answered " + std::to_string(answer) + " and changed the controller from\n  " + before.text() +
              "\nto\n  " + now);
  } else {
    if (answer != 0u)
      RC_FAIL("answered " + std::to_string(answer) + " to a request the model accepts; the controller holds\n  " +
              RoleDriver::controllerFacts().text());
    expectControllerAsModelled(after, system);
  }
  RoleDriver::viewsShowTheController();
}

enum class SetKind { OwnGlobal, OtherControllersGlobal, NoControllersGlobal, Dedicated, NoLogicalDrive };

struct AssignSpares : RoleCommand {
  std::vector<uint32_t> drives = *rc::gen::container<std::vector<uint32_t>>(
      *rc::gen::inRange<size_t>(1, 4), rc::gen::inRange<uint32_t>(0, kRoleDrives));
  SetKind kind = *rc::gen::element(SetKind::OwnGlobal, SetKind::OwnGlobal, SetKind::OtherControllersGlobal,
                                   SetKind::NoControllersGlobal, SetKind::Dedicated, SetKind::Dedicated,
                                   SetKind::NoLogicalDrive);
  std::string target;

  AssignSpares(std::vector<uint32_t> named, SetKind set, std::string logicalDrive = "")
      : drives(std::move(named)), kind(set), target(std::move(logicalDrive)) {}
  explicit AssignSpares(const RoleModel& model) {
    if (kind == SetKind::Dedicated) {
      if (model.logicalDrives.empty()) {
        kind = SetKind::OwnGlobal;
      } else {
        target = *rc::gen::elementOf(model.names());
      }
    }
  }
  void checkPreconditions(const RoleModel& model) const override {
    if (kind == SetKind::Dedicated) RC_PRE(model.logicalDrives.count(target) == 1);
    for (uint32_t d : drives) RC_PRE(!model.drives[d].pulled);  // a client names what the views show
  }
  bool accepted(const RoleModel& model) const {
    if (kind != SetKind::OwnGlobal && kind != SetKind::Dedicated) return false;
    if (hasDuplicate(drives)) return false;
    for (uint32_t d : drives) {
      const ModelDrive& m = model.drives[d];
      if (m.failed || !m.memberOf.empty()) return false;
      if (kind == SetKind::OwnGlobal && !m.dedicatedTo.empty()) return false;
      if (kind == SetKind::Dedicated && m.global) return false;
    }
    return true;
  }
  void apply(RoleModel& model) const override {
    if (!accepted(model)) return;
    for (uint32_t d : drives) {
      ModelDrive& m = model.drives[d];
      if (kind == SetKind::OwnGlobal && !m.global) {
        m.global = true;
        m.globalSince = ++model.given;
      }
      if (kind == SetKind::Dedicated && m.dedicatedTo.insert(target).second) m.dedicatedSince[target] = ++model.given;
    }
  }
  void run(const RoleModel& model, RoleSystem& system) const override {
    const ControllerFacts before = RoleDriver::controllerFacts();
    std::string set;
    switch (kind) {
      case SetKind::OwnGlobal: set = "GlobalRedundancySet_0"; break;
      case SetKind::OtherControllersGlobal: set = "GlobalRedundancySet_1"; break;
      case SetKind::NoControllersGlobal: set = "GlobalRedundancySet_99"; break;
      case SetKind::Dedicated: set = "RedundancySet_0_" + std::to_string(system.numbers.at(target)); break;
      case SetKind::NoLogicalDrive: set = "RedundancySet_0_63"; break;
    }
    const uint32_t answer = RoleDriver::assignSpares(drives, set);
    RoleModel after = model;
    apply(after);
    expectAnswer(accepted(model), answer, before, after, system);
  }
  void show(std::ostream& os) const override {
    os << "AssignSpares " << listText(drives) << " to "
       << (kind == SetKind::OwnGlobal                ? "the own global set"
           : kind == SetKind::OtherControllersGlobal ? "controller 1's global set"
           : kind == SetKind::NoControllersGlobal    ? "global set 99"
           : kind == SetKind::Dedicated              ? "the dedicated set of " + target
                                                     : "the set of no logical drive");
  }
};

struct UnassignSpares : RoleCommand {
  std::vector<uint32_t> drives = *rc::gen::container<std::vector<uint32_t>>(
      *rc::gen::inRange<size_t>(1, 4), rc::gen::inRange<uint32_t>(0, kRoleDrives));
  bool fromPool = *rc::gen::arbitrary<bool>();
  std::string pool;  // empty: a pool of no logical drive

  UnassignSpares(std::vector<uint32_t> named, bool fromAPool, std::string logicalDrive = "")
      : drives(std::move(named)), fromPool(fromAPool), pool(std::move(logicalDrive)) {}
  explicit UnassignSpares(const RoleModel& model) {
    if (fromPool && !model.logicalDrives.empty() && *rc::gen::inRange(0, 4) != 0)
      pool = *rc::gen::elementOf(model.names());
  }
  void checkPreconditions(const RoleModel& model) const override {
    // A failed drive's roles are the controller's business: not named here.
    for (uint32_t d : drives) RC_PRE(!model.drives[d].failed && !model.drives[d].pulled);
    if (!pool.empty()) RC_PRE(model.logicalDrives.count(pool) == 1);
  }
  bool accepted(const RoleModel& model) const {
    if (hasDuplicate(drives) || (fromPool && pool.empty())) return false;
    for (uint32_t d : drives) {
      const ModelDrive& m = model.drives[d];
      if (fromPool ? m.dedicatedTo.count(pool) == 0 : !(m.global && m.dedicatedTo.empty())) return false;
    }
    return true;
  }
  void apply(RoleModel& model) const override {
    if (!accepted(model)) return;
    for (uint32_t d : drives) {
      if (fromPool) {
        model.drives[d].dedicatedTo.erase(pool);
        model.drives[d].dedicatedSince.erase(pool);
      } else {
        model.drives[d].global = false;
      }
    }
  }
  void run(const RoleModel& model, RoleSystem& system) const override {
    const ControllerFacts before = RoleDriver::controllerFacts();
    const std::string named = !fromPool ? "" : pool.empty() ? "0_63" : "0_" + std::to_string(system.numbers.at(pool));
    const uint32_t answer = RoleDriver::unassignSpares(drives, named);
    RoleModel after = model;
    apply(after);
    expectAnswer(accepted(model), answer, before, after, system);
  }
  void show(std::ostream& os) const override {
    os << "UnassignSpares " << listText(drives)
       << (!fromPool ? " as global spares" : pool.empty() ? " from a pool of no logical drive" : " from " + pool);
  }
};

// A new member needs a working drive that holds no spare role and no
// member yet (each drive's member lies at the same place).
bool mayTakeMember(const ModelDrive& m) { return !m.failed && !m.global && m.dedicatedTo.empty() && m.memberOf.empty(); }

struct CreateLogicalDrive : RoleCommand {
  uint16_t level = *rc::gen::element(kRaid0, kRaid1, kRaid5);
  std::vector<uint32_t> drives;
  std::string name;

  CreateLogicalDrive(uint16_t raidLevel, std::vector<uint32_t> named, std::string logicalDrive)
      : level(raidLevel), drives(std::move(named)), name(std::move(logicalDrive)) {}
  explicit CreateLogicalDrive(const RoleModel& model) {
    const size_t count = level == kRaid5 ? 3 : 2;
    // Mostly drives without a member, so that creations succeed and there
    // are logical drives to work on; among them spares and failed drives.
    std::vector<uint32_t> free;
    for (uint32_t d = 0; d < kRoleDrives; ++d) {
      if (model.drives[d].memberOf.empty()) free.push_back(d);
    }
    drives = free.size() >= count && *rc::gen::inRange(0, 4) != 0
                 ? *rc::gen::unique<std::vector<uint32_t>>(count, rc::gen::elementOf(free))
                 : *rc::gen::unique<std::vector<uint32_t>>(count, rc::gen::inRange<uint32_t>(0, kRoleDrives));
    name = "ld" + std::to_string(model.made);
  }
  void checkPreconditions(const RoleModel& model) const override {
    for (uint32_t d : drives) RC_PRE(!model.drives[d].pulled);
  }
  bool accepted(const RoleModel& model) const {
    for (uint32_t d : drives) {
      if (!mayTakeMember(model.drives[d])) return false;
    }
    return true;
  }
  void apply(RoleModel& model) const override {
    ++model.made;
    model.rebuildsEnd();  // the call waits for the controller's jobs
    if (!accepted(model)) return;
    model.logicalDrives[name] = {level, drives};
    for (uint32_t d : drives) model.drives[d].memberOf = name;
  }
  void run(const RoleModel& model, RoleSystem& system) const override {
    const ControllerFacts before = RoleDriver::controllerFacts();
    const int number = RoleDriver::createLogicalDrive(drives, level, name);
    if (number >= 0) system.numbers[name] = number;
    RoleModel after = model;
    apply(after);
    expectAnswer(accepted(model), number >= 0 ? 0u : 1u, before, after, system);
  }
  void show(std::ostream& os) const override {
    os << "CreateVD " << name << " RAID " << level << " on " << listText(drives);
  }
};

// A redundant logical drive migrates to RAID 5 with one drive more.
struct AddMember : RoleCommand {
  std::string target;
  uint32_t drive = 0;

  AddMember(std::string logicalDrive, uint32_t added) : target(std::move(logicalDrive)), drive(added) {}
  explicit AddMember(const RoleModel& model) {
    std::vector<std::string> redundant;
    for (const auto& l : model.logicalDrives) {
      if (l.second.level != kRaid0) redundant.push_back(l.first);
    }
    RC_PRE(!redundant.empty());
    target = *rc::gen::elementOf(redundant);
    drive = *rc::gen::elementOf(outsiders(model, target));
  }
  // The drives that are no member of the target, the spare and failed ones
  // named twice as often as the others: they are the ones to refuse.
  static std::vector<uint32_t> outsiders(const RoleModel& model, const std::string& target) {
    std::vector<uint32_t> drives;
    for (uint32_t d = 0; d < kRoleDrives; ++d) {
      const ModelDrive& m = model.drives[d];
      if (m.memberOf == target) continue;
      drives.push_back(d);
      if (m.failed || m.global || !m.dedicatedTo.empty()) drives.push_back(d);
    }
    return drives;
  }
  void checkPreconditions(const RoleModel& model) const override {
    RC_PRE(model.logicalDrives.count(target) == 1);
    RC_PRE(model.drives[drive].memberOf != target);
    RC_PRE(!model.drives[drive].pulled);
  }
  bool accepted(const RoleModel& model) const {
    for (uint32_t d : model.logicalDrives.at(target).members) {
      const ModelDrive& m = model.drives[d];
      if (m.failed || m.pulled || m.deadMember) return false;
    }
    return mayTakeMember(model.drives[drive]);
  }
  void apply(RoleModel& model) const override {
    const bool taken = accepted(model);
    model.rebuildsEnd();  // the call waits for the controller's jobs
    if (!taken) return;
    ModelLogicalDrive& l = model.logicalDrives[target];
    l.level = kRaid5;
    l.members.push_back(drive);
    model.drives[drive].memberOf = target;
  }
  void run(const RoleModel& model, RoleSystem& system) const override {
    const ControllerFacts before = RoleDriver::controllerFacts();
    std::vector<uint32_t> members = model.logicalDrives.at(target).members;
    members.push_back(drive);
    const uint32_t answer = RoleDriver::modifyLogicalDrive(system.numbers.at(target), members, kRaid5, target);
    RoleModel after = model;
    apply(after);
    expectAnswer(accepted(model), answer, before, after, system);
  }
  void show(std::ostream& os) const override { os << "ModifyVD " << target << " to RAID 5 adding " << drive; }
};

struct DeleteLogicalDrive : RoleCommand {
  std::string target;
  explicit DeleteLogicalDrive(const RoleModel& model) {
    RC_PRE(!model.logicalDrives.empty());
    target = *rc::gen::elementOf(model.names());
  }
  void checkPreconditions(const RoleModel& model) const override { RC_PRE(model.logicalDrives.count(target) == 1); }
  void apply(RoleModel& model) const override {
    for (uint32_t d : model.logicalDrives.at(target).members) {
      model.drives[d].memberOf.clear();
      model.drives[d].deadMember = false;
      model.drives[d].rebuilding = false;
    }
    // A deleted logical drive's dedicated spares go with it.
    for (ModelDrive& m : model.drives) {
      m.dedicatedTo.erase(target);
      m.dedicatedSince.erase(target);
    }
    model.logicalDrives.erase(target);
  }
  void run(const RoleModel& model, RoleSystem& system) const override {
    const ControllerFacts before = RoleDriver::controllerFacts();
    const uint32_t answer = RoleDriver::deleteLogicalDrive(system.numbers.at(target));
    RoleModel after = model;
    apply(after);
    expectAnswer(true, answer, before, after, system);
    system.numbers.erase(target);
  }
  void show(std::ostream& os) const override { os << "DeleteVD " << target; }
};

// A drive the controller lost (failed or pulled): its live member goes dead
// and may be rebuilt onto a spare (DriveRoleBaySteps.h).
void loseMember(RoleModel& model, uint32_t drive);

struct DriveFails : RoleCommand {
  uint32_t drive = *rc::gen::inRange<uint32_t>(0, kRoleDrives);
  explicit DriveFails(const RoleModel&) {}
  explicit DriveFails(uint32_t failing) : drive(failing) {}
  void checkPreconditions(const RoleModel& model) const override {
    RC_PRE(!model.drives[drive].failed && !model.drives[drive].pulled);
  }
  void apply(RoleModel& model) const override {
    model.drives[drive].failed = true;
    loseMember(model, drive);
  }
  void run(const RoleModel& model, RoleSystem& system) const override {
    // The rebuild the failure starts stands still until a step runs it.
    RoleDriver::holdJobs();
    RoleDriver::failDrive(drive);
    // A drive's first failure reaches the views through the controller's
    // event. One that failed before, in an earlier sequence, came back only
    // by the test's hand, which the monitor never saw: its second failure is
    // read by the rescan an administrator asks for.
    if (!RoleDriver::failedBefore.insert(drive).second) RoleDriver::rescan();
    RoleModel after = model;
    apply(after);
    expectControllerAsModelled(after, system);
    RoleDriver::viewsShowTheController();
  }
  void show(std::ostream& os) const override { os << "drive " << drive << " fails"; }
};

}  // namespace
}  // namespace kalvorintest

#include "tests/CIM_Providers/kalvorin/DriveRoleBaySteps.h"
#include "tests/CIM_Providers/kalvorin/DriveRoleConfigurationSteps.h"
#include "tests/CIM_Providers/kalvorin/DriveRoleMigrationSteps.h"

namespace kalvorintest {
namespace {

using Sequence = std::vector<std::shared_ptr<const RoleCommand>>;
// One sequence from the clean controller, its failure a test failure.
void replay(const Sequence& commands) {
  try {
    RoleDriver::reset();
    RoleSystem system;
    rc::state::runAll(commands, RoleModel{}, system);
  } catch (const rc::detail::CaseResult& result) {
    ADD_FAILURE() << result.description;
  }
}

// Sequences the model test found, each when one check of the provider was
// left out.
TEST_F(DriveRoles, FoundModelSequences) {
  ASSERT_TRUE(storageSideIsUp());
  // Without the role check of a release: the library's global release of a
  // drive that holds no spare role answers success, and so did the call.
  replay({std::make_shared<UnassignSpares>(std::vector<uint32_t>{0}, false)});
  // Without the state check of a migration's drives: a RAID 5 whose member
  // had failed migrated, and the call answered 0.
  replay({std::make_shared<CreateLogicalDrive>(kRaid5, std::vector<uint32_t>{1, 0, 2}, "ld0"),
          std::make_shared<DriveFails>(0u), std::make_shared<AddMember>("ld0", 5u)});
  // A member pulled and pushed back stays dead: the RAID 5 misses it, and
  // the controller reshaped it all the same, the call answering 0.
  replay({std::make_shared<CreateLogicalDrive>(kRaid5, std::vector<uint32_t>{0, 1, 2}, "ld0"),
          std::make_shared<PullDrive>(1u), std::make_shared<PushBackDrive>(1u), std::make_shared<AddMember>("ld0", 3u)});
  // A failed member pulled: its view stayed, showing a failed drive that is
  // no longer there (the monitor took the placeholder left at its address,
  // failed as well, for the drive and raised nothing); pushed back, it is
  // shown again.
  replay({std::make_shared<CreateLogicalDrive>(kRaid5, std::vector<uint32_t>{0, 1, 2}, "ld0"),
          std::make_shared<DriveFails>(0u), std::make_shared<PullDrive>(0u), std::make_shared<PushBackDrive>(0u)});
  // A global spare saved and given back by a restore: the controller held it
  // again, and the views showed the drive with no role, the restore
  // queueing no refresh.
  replay({std::make_shared<AssignSpares>(std::vector<uint32_t>{0}, SetKind::OwnGlobal),
          std::make_shared<SaveAndRestore>(1u)});
  // A drive pushed back took no member: the creation was refused on the
  // library's tree as the monitor's last read left it, which did not hold
  // the drive yet.
  replay({std::make_shared<PullDrive>(1u), std::make_shared<UnassignSpares>(std::vector<uint32_t>{0}, true),
          std::make_shared<PushBackDrive>(1u),
          std::make_shared<CreateLogicalDrive>(kRaid1, std::vector<uint32_t>{0, 1}, "ld0"),
          std::make_shared<RebuildsRun>(), std::make_shared<CreateLogicalDrive>(kRaid0, std::vector<uint32_t>{0, 1}, "ld1"),
          std::make_shared<PullDrive>(0u)});
  // The same for a spare: the drive pushed back was refused as no drive of
  // the configuration.
  replay({std::make_shared<PullDrive>(0u), std::make_shared<RebuildsRun>(), std::make_shared<PushBackDrive>(0u),
          std::make_shared<AssignSpares>(std::vector<uint32_t>{0}, SetKind::OwnGlobal)});
  // The next three: drive 1, out at the end of one sequence, pushed back
  // by the next one's reset and pulled first in it. The reset's Rescan
  // rebuilt the cache with the drive; the monitor's next read lacked it as
  // its last read had and raised nothing, and the views showed the drive
  // for good. It needs the monitor to sleep through the reset, which a
  // loaded machine gave; long runs shrank it to these.
  replay({std::make_shared<PullDrive>(0u), std::make_shared<PullDrive>(1u)});
  replay({std::make_shared<PullDrive>(1u), std::make_shared<AssignSpares>(std::vector<uint32_t>{0}, SetKind::NoControllersGlobal),
          std::make_shared<AssignSpares>(std::vector<uint32_t>{0}, SetKind::OwnGlobal)});
  replay({std::make_shared<PullDrive>(1u), std::make_shared<UnassignSpares>(std::vector<uint32_t>{0}, false),
          std::make_shared<AssignSpares>(std::vector<uint32_t>{0}, SetKind::OwnGlobal)});
  // Migrations naming a pulled member (its placeholder has the tree read
  // again, and the drive is still refused), then the drive pushed back: a
  // long run on a heavily loaded machine failed it without a check's message
  // and shrank it once; not met again on replay.
  replay({std::make_shared<CreateLogicalDrive>(kRaid1, std::vector<uint32_t>{0, 1}, "ld0"),
          std::make_shared<AddMember>("ld0", 2u), std::make_shared<PullDrive>(1u), std::make_shared<AddMember>("ld0", 6u),
          std::make_shared<DriveFails>(0u), std::make_shared<AssignSpares>(std::vector<uint32_t>{0}, SetKind::OwnGlobal),
          std::make_shared<AddMember>("ld0", 4u), std::make_shared<PushBackDrive>(1u),
          std::make_shared<UnassignSpares>(std::vector<uint32_t>{1}, false), std::make_shared<AddMember>("ld0", 4u)});
}

TEST_F(DriveRoles, ModelEveryAnswerIsTrueAndTheViewsShowTheController) {
  ASSERT_TRUE(storageSideIsUp());
  stor_test::fixModelTestBudget(20);
  stor_test::reportExpectFailuresToRapidCheck();
  const bool passed = rc::check("drive roles through the provider", [] {
    RoleDriver::reset();
    const RoleModel initial;
    RoleSystem system;
    const auto commands = *rc::gen::resize(
        kMostSteps,
        rc::state::gen::commands(
            initial, rc::state::gen::execOneOfWithArgs<AssignSpares, AssignSpares, UnassignSpares, CreateLogicalDrive,
                                                       CreateLogicalDrive, AddMember, DeleteLogicalDrive, DriveFails,
                                                       PullDrive, PushBackDrive, RebuildsRun, SaveAndRestore,
                                                       SparesWhileMigrating>()));
    stor_test::runOnOwnStack([&] { stor_test::runAllEchoingFailure(commands, initial, system); });
  });
  EXPECT_TRUE(passed);
}

}  // namespace
}  // namespace kalvorintest
