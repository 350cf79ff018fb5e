#pragma once
// Drive roles through the strict test object manager over a controller with
// eight empty drives (0_0_0 to 0_0_7) and an older controller beside it:
// the calls a client makes to build logical drives and give or take spare
// roles, what the simulated controller holds afterwards, and what the
// provider's views show of it.

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/cmpi/ExtentClassList.h"
#include "sim/containers/SimRebuild.h"
#include "sim/cmpi/SparingClassList.h"
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/CommandLog.h"
#include "tests/CIM_Providers/kalvorin/PoolBuilding.h"
#include "tests/CIM_Providers/kalvorin/RenderedField.h"

namespace kalvorintest {

inline constexpr uint32_t kRoleDrives = 8;
// The levels the requests name.
inline constexpr uint16_t kRaid0 = 0, kRaid1 = 1, kRaid5 = 5, kSimpleVolume = 15;
// A member's chunk: 100 MiB after the controller's reserved sectors, so that
// every drive holds one member at the same place.
inline constexpr uint64_t kMemberSectors = 204800, kMemberStart = 128;

// What the controller holds of one drive.
struct DriveFacts {
  bool global = false;
  std::set<uint32_t> dedicatedTo;  // container numbers
  std::set<uint32_t> memberOf;     // container numbers
  bool failed = false;
  bool pulled = false;      // out of its bay
  bool deadMember = false;  // carries a member partition that is dead
  bool rebuilding = false;  // carries a member being rebuilt
  bool operator==(const DriveFacts& o) const {
    return global == o.global && dedicatedTo == o.dedicatedTo && memberOf == o.memberOf && failed == o.failed &&
           pulled == o.pulled && deadMember == o.deadMember && rebuilding == o.rebuilding;
  }
};

struct ControllerFacts {
  std::vector<DriveFacts> drives;
  std::set<uint32_t> containers;  // present ones
  bool operator==(const ControllerFacts& o) const { return drives == o.drives && containers == o.containers; }
  std::string text() const {
    std::string out = "containers {";
    for (uint32_t c : containers) out += " " + std::to_string(c);
    out += " }";
    for (size_t i = 0; i < drives.size(); ++i) {
      const DriveFacts& d = drives[i];
      out += "; 0_0_" + std::to_string(i) + (d.failed ? " failed" : "") + (d.pulled ? " pulled" : "") +
             (d.global ? " global" : "") + (d.deadMember ? " dead-member" : "") + (d.rebuilding ? " rebuilding" : "");
      for (uint32_t c : d.dedicatedTo) out += " spare-of-" + std::to_string(c);
      for (uint32_t c : d.memberOf) out += " member-of-" + std::to_string(c);
    }
    return out;
  }
};

// The empty drives on a controller that offers JBODs.
struct EmptyDrivesOfferedAsJbods : EmptyDrives {
  static SimScenario scenario() {
    constexpr uint32_t kJbodSupport = 1u << 27;  // supplement feature bit
    SimScenario machine = EmptyDrives::scenario();
    machine.controllers.at(0).identity.supplementFeatures |= kJbodSupport;
    machine.controllers.at(0).containers.instantRebuild = false;
    return machine;
  }
};

using DriveRoleHost = PoolBuilding<ClassWalk<KalvorinHost<EmptyDrivesOfferedAsJbods>>>;

class DriveRoleFixture : public DriveRoleHost {
 protected:
  static void SetUpTestSuite() {
    DriveRoleHost::SetUpTestSuite();
    addExtentClasses(*broker);
    addSparingClasses(*broker);
    broker->addClassKeys("QEL_DiskDriveView",
                         {"DDSystemCreationClassName", "DDSystemName", "DDCreationClassName", "DDDeviceID"});
    std::ofstream(root->file("var/log/SMIS.txt")).flush();
  }

  static std::string driveId(uint32_t drive) { return "0_0_" + std::to_string(drive); }

  static CMPIObjectPath* service(const char* className, const std::string& name, unsigned controller) {
    return broker->newPath(kNs, className,
                           {{"CreationClassName", broker->text(className)},
                            {"Name", broker->text(name)},
                            {"SystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"SystemName", broker->text("qelController_" + std::to_string(controller))}});
  }
  static CMPIObjectPath* spareService() {
    return service("QEL_SpareConfigurationService", "SpareConfigService_0", 0);
  }
  static CMPIData extentList(const std::vector<uint32_t>& drives) {
    std::vector<CMPIData> refs;
    for (uint32_t d : drives) {
      refs.push_back(SimBroker::reference(
          broker->newPath(kNs, "QEL_PrimordialStorageExtent",
                          {{"SystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                           {"SystemName", broker->text("qelController_0")},
                           {"CreationClassName", broker->text("QEL_StorageExtent")},
                           {"DeviceID", broker->text(driveId(d))}})));
    }
    return SimBroker::array(CMPI_refA, broker->newArray(CMPI_ref, refs));
  }
  static CMPIData setReference(const char* className, const std::string& id) {
    return SimBroker::reference(broker->newPath(kNs, className, {{"InstanceID", broker->text(id)}}));
  }
  // AssignSpares to a set named by its InstanceID ("GlobalRedundancySet_N"
  // or "RedundancySet_N_L").
  static uint32_t assignSpares(const std::vector<uint32_t>& drives, const std::string& set) {
    const char* className = set.rfind("Global", 0) == 0 ? "QEL_GlobalStorageRedundancySet"
                                                         : "QEL_DedicatedStorageRedundancySet";
    return call(spareService(), "AssignSpares",
                broker->newArgs({{"InExtents", extentList(drives)}, {"RedundancySet", setReference(className, set)}}))
        .value;
  }
  // UnassignSpares, from the pool "N_L" or (empty) as global spares.
  static uint32_t unassignSpares(const std::vector<uint32_t>& drives, const std::string& pool) {
    if (pool.empty()) return call(spareService(), "UnassignSpares", broker->newArgs({{"InExtents", extentList(drives)}})).value;
    return call(spareService(), "UnassignSpares",
                broker->newArgs({{"InExtents", extentList(drives)},
                                 {"InPool", setReference("QEL_ConcreteStoragePool", pool)}}))
        .value;
  }
  static std::vector<std::string> memberChunks(const std::vector<uint32_t>& drives) {
    std::vector<std::string> chunks;
    for (uint32_t d : drives) chunks.push_back(chunk(d, kMemberSectors, kMemberStart));
    return chunks;
  }
  // CreateVD over the drives; the new logical drive's number, or -1 when
  // refused. The controller's build is finished at once.
  static int createLogicalDrive(const std::vector<uint32_t>& drives, uint16_t level, const std::string& name) {
    const Reply created = call(controllerPath(), "CreateVD", createVDArgs(memberChunks(drives), name.c_str(), level));
    finishJobs();
    if (created.value != 0) return -1;
    return static_cast<int>(uint32Out(created, "PoolID"));
  }
  static uint32_t modifyLogicalDrive(int logicalDrive, const std::vector<uint32_t>& drives, uint16_t level,
                                     const std::string& name) {
    const Reply modified = call(poolViewPath("0_" + std::to_string(logicalDrive)), "ModifyVD",
                                createVDArgs(memberChunks(drives), name.c_str(), level));
    finishJobs();
    return modified.value;
  }
  static uint32_t deleteLogicalDrive(int logicalDrive) {
    return call(controllerPath(), "DeleteVD",
                broker->newArgs({{"PoolID", SimBroker::number(CMPI_uint32, static_cast<uint32_t>(logicalDrive))}}))
        .value;
  }

  // What the first controller holds, read under the simulator's lock.
  static ControllerFacts controllerFacts() {
    ControllerFacts facts;
    simulator->locked([&] {
      const SimControllerSpec& spec = simulator->controller(0).spec();
      std::map<uint32_t, uint32_t> numberOfUid;
      for (const SimContainer& c : spec.containers.containers) {
        if (!c.present) continue;
        facts.containers.insert(c.number);
        numberOfUid[c.uid] = c.number;
      }
      facts.drives.assign(kRoleDrives, DriveFacts{});
      for (uint32_t i = 0; i < kRoleDrives; ++i) {
        const SimDrive* inBay = driveAt(i);
        const SimDrive* pulled = simulator->pulledDrive(0, 0, i);
        if (inBay == nullptr && pulled == nullptr) continue;
        const SimDrive& drive = inBay != nullptr ? *inBay : *pulled;
        DriveFacts& d = facts.drives[i];
        d.failed = drive.operations.failed;
        d.pulled = inBay == nullptr;
        for (uint32_t slice : spec.failover.global) d.global = d.global || slice == drive.slice;
        for (const auto& set : spec.failover.dedicated) {
          for (uint32_t slice : set.second) {
            if (slice != drive.slice) continue;
            const auto number = numberOfUid.find(set.first);
            d.dedicatedTo.insert(number == numberOfUid.end() ? 0xFFFFFFFFu : number->second);
          }
        }
        for (const SimPartition& p : spec.containers.table) {
          if (p.ownerId() == 0 || p.slice() != drive.slice) continue;
          d.memberOf.insert(p.primaryContainer());
          d.rebuilding = d.rebuilding || simIsRebuilding(p);
          d.deadMember = d.deadMember || (p.word(112) & 1u) == 0;
        }
      }
    });
    return facts;
  }
  // The first controller's drive at target `target` of bus 0; null while
  // it is out of its bay (read under the simulator's lock).
  static const SimDrive* driveAt(uint32_t target) {
    for (const SimDrive& d : simulator->controller(0).spec().drives) {
      if (d.bus == 0 && d.target == target) return &d;
    }
    return nullptr;
  }
  // A drive's failure on the first controller.
  static void failDrive(uint32_t drive) {
    int index = -1;
    simulator->locked([&] {
      const auto& drives = simulator->controller(0).spec().drives;
      if (const SimDrive* d = driveAt(drive)) index = static_cast<int>(d - drives.data());
    });
    if (index >= 0) simulator->failDrive(0, index);
  }
  // The drive pulled from its bay, and the monitor's read of the controller
  // without it seen: the drive's view is gone (no view shows the placeholder
  // of a gone member or spare). The provider's threads are then held asleep
  // (releaseClock() lets them go), so that the monitor does not read the
  // controller again in between.
  static ::testing::AssertionResult pulledAndSeenGone(int controller, uint32_t drive) {
    CMPIObjectPath* view = drivePath(std::to_string(controller) + "_0_" + std::to_string(drive));
    if (!simulator->removeDrive(controller, 0, drive)) return ::testing::AssertionFailure() << "no drive to pull";
    const ::testing::AssertionResult seen = eventually(
        "the view of the pulled drive to go", [&] { return cachedInstance(view); },
        [](const std::string& now) { return now.empty(); });
    if (!seen) return seen;
    holdClock();
    return ::testing::AssertionSuccess();
  }
  static void releaseClock() { providerCall<void (*)()>("kalvorinTestReleaseClock")(); }
  static ::testing::AssertionResult rescanned() {
    const uint32_t answer = call(controllerPath(), "Rescan", broker->newArgs()).value;
    if (answer == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Rescan answered " << answer;
  }
  // Back to eight free, working drives: logical drives deleted, spare roles
  // and JBODs taken away, failed drives back (read again, as an
  // administrator asks after replacing drives).
  static ::testing::AssertionResult cleanController() {
    for (uint32_t i = 0; i < kRoleDrives; ++i) simulator->returnDrive(0, 0, i);
    finishJobs();
    simulator->locked([] {
      for (SimDrive& d : simulator->controller(0).spec().drives) d.operations.failed = false;
    });
    const ::testing::AssertionResult read = rescanned();
    if (!read) return read;
    ControllerFacts facts = controllerFacts();
    for (uint32_t c : facts.containers) deleteLogicalDrive(static_cast<int>(c));
    facts = controllerFacts();
    for (uint32_t i = 0; i < kRoleDrives; ++i) {
      if (facts.drives[i].global) unassignSpares({i}, "");
      bool jbod = false;
      simulator->locked([&] { jbod = driveAt(i) != nullptr && driveAt(i)->operations.jbod; });
      if (jbod) call(drivePath(driveId(i)), "DeleteJBOD", broker->newArgs());
    }
    const std::string left = controllerFacts().text();
    const std::string clean = ControllerFacts{std::vector<DriveFacts>(kRoleDrives), {}}.text();
    if (left == clean) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the controller still holds " << left;
  }
  // Container commands from a mark on that change spares (CT 41, 42),
  // create (237, 179, 221, 124) or change a level (109, 252).
  static size_t changingCommands(size_t mark) {
    size_t n = 0;
    for (const SimFibRecord& r : commandsFrom(*simulator, mark)) {
      if (r.command != 500) continue;
      for (uint32_t code : {41u, 42u, 237u, 179u, 221u, 124u, 109u, 252u}) n += r.ctCode == code ? 1 : 0;
    }
    return n;
  }
};

// The one test suite of the program: the provider is loaded once.
using DriveRoles = DriveRoleFixture;

}  // namespace kalvorintest
