// Every RAID provider class with methods, called as a client calls it
// through the strict test object manager, on the rich controllers with the
// provider's clock held (the monitor reads nothing meanwhile): on an
// enumerated path a method runs as it always did, and answers the same with
// the key names or the method name in another case; on the same path with
// one key changed to a value no instance has, with a key missing or with one
// more, it answers "not found" and the controllers receive no command.
#include <functional>
#include <set>

#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/CommandLog.h"
#include "tests/support/InstanceNamingWalk.h"

namespace kalvorintest {
namespace {

using testsupport::RequestKeys;

struct Row {
  const char* className;
  const char* method;
  std::function<CMPIArgs*(SimBroker&)> in;
  // Whether the method may run on the instance more than once with the same
  // answer (it reads, locates or rescans): it then runs on the enumerated
  // path and under the names in other case. The others only meet paths that
  // name nothing.
  bool runs;
};

CMPIArgs* none(SimBroker& b) { return b.newArgs(); }
CMPIArgs* locate(SimBroker& b) { return b.newArgs({{"locateIN", SimBroker::number(CMPI_boolean, 1)}}); }
CMPIArgs* uint16Argument(SimBroker& b, const char* name, uint64_t value) {
  return b.newArgs({{name, SimBroker::number(CMPI_uint16, value)}});
}

const Row kRows[] = {
    {"QEL_ControllerView", "Rescan", none, true},
    {"QEL_ControllerView", "GetFeatutreList", none, true},
    {"QEL_ControllerView", "ClearConfig", none, false},
    {"QEL_ControllerView", "SetAlarmState", [](SimBroker& b) { return uint16Argument(b, "AlarmState", 2); }, false},
    {"QEL_ControllerView", "GetAdvanceStat", [](SimBroker& b) { return uint16Argument(b, "LogType", 0); }, false},
    {"QEL_ControllerComputerSystem", "Rescan", none, true},
    {"QEL_DiskDriveView", "LocatePhysicalDisk", locate, true},
    {"QEL_DiskDriveView", "ForceOffline", none, false},
    {"QEL_DiskDriveView", "InitializePD", none, false},
    {"QEL_DiskDriveView", "StartPDTask", [](SimBroker& b) { return uint16Argument(b, "TaskType", 1); }, false},
    {"QEL_DiskDriveView", "SetPDWriteCacheMode", [](SimBroker& b) { return uint16Argument(b, "WriteCacheMode", 1); },
     false},
    {"QEL_DiskDriveView", "SecureErase", none, false},
    {"QEL_ConcreteStoragePoolView", "LocateVirtualDisk", locate, true},
    {"QEL_ConcreteStoragePoolView", "GetVDPartition", none, true},
    {"QEL_ConcreteStoragePoolView", "VerifyVD",
     [](SimBroker& b) { return b.newArgs({{"bFix", SimBroker::number(CMPI_boolean, 0)}}); }, false},
    {"QEL_SourceStoragePoolView", "GetVDPartition", none, true},
    {"QEL_EnclosureChassis", "LocateEnclosure", locate, true},
    {"QEL_ConcreteStoragePool", "GetSupportedSizes", none, true},
    {"QEL_PrimordialStoragePool", "GetAvailableExtents", none, true},
    {"QEL_ConcreteStoragePoolCapabilities", "GetSupportedParityLayouts", none, true},
    {"QEL_PrimordialStoragePoolCapabilities", "GetSupportedParityLayouts", none, true},
    {"QEL_StorageConfigurationService", "DeleteStoragePool", none, false},
    {"QEL_SpareConfigurationService", "AssignSpares", none, false},
    {"QEL_ClientService", "IsUserRoleAdmin", none, true},
    {"QEL_HostComputerSystem", "GetXmlConfig", none, true},
};

RequestKeys withNames(RequestKeys keys, std::string (*cased)(std::string)) {
  for (auto& key : keys) key.first = cased(key.first);
  return keys;
}

class MethodTargetWalk : public ClassWalk<KalvorinProvider> {
 protected:
  // The kinds of command the provider sent while it loaded the controllers,
  // before any method ran: the reads of a cache refresh. Refreshes a method
  // queued earlier go on in real time beside the calls counted here, so a
  // call is judged by the commands of other kinds it sent.
  static const std::set<CommandKind>& refreshReads() {
    static const std::set<CommandKind> kinds = kindsReceived(*simulator);
    return kinds;
  }
  // The commands sent from record `since` on that no cache refresh sends.
  static std::string commandsBeyondRefreshes(size_t since) { return commandsBeyond(*simulator, since, refreshReads()); }
  // What the client gets: status, result events and out-argument names.
  static std::string answered(CMPIObjectPath* path, const std::string& method, const Row& row) {
    const Answer answer = invoke(path, method.c_str(), row.in(*broker));
    std::string text = "rc " + std::to_string(answer.rc);
    for (const std::string& event : answer.events) text += " " + event.substr(0, 80);
    for (const SimNamedData& out : answer.out) text += " out " + out.name;
    return text;
  }
};

// A path without keys names the class: a method that acts on an instance
// finds none there and runs nothing; a service's methods may be called on
// the class. First of the program, so that the refresh's commands are taken
// before any method ran.
TEST_F(MethodTargetWalk, AClassPathIsNoInstanceForTheMethodsOfAnInstance) {
  ASSERT_TRUE(storageSideIsUp());
  holdClock();
  refreshReads();
  for (const Row& row : kRows) {
    const size_t sent = commandsSent();
    const std::string answer = answered(broker->newPath(kNs, row.className), row.method, row);
    const std::string className = row.className;
    const bool service = className.find("Service") != std::string::npos || className == "QEL_HostComputerSystem";
    if (service) {
      EXPECT_NE(answer, "rc 6") << className << "." << row.method;
    } else {
      EXPECT_EQ(answer, "rc 6") << className << "." << row.method;
      EXPECT_EQ(commandsBeyondRefreshes(sent), "") << className << "." << row.method;
    }
    broker->endCall();
  }
}

TEST_F(MethodTargetWalk, AMethodRunsOnlyOnTheInstanceItsPathNamesWhateverTheCaseOfItsNames) {
  ASSERT_TRUE(storageSideIsUp());
  holdClock();
  refreshReads();
  testsupport::InstanceNamingWalk walk(*broker, mis.instance, kNs);
  const auto enumeratedKeys = [&](const Row& row) {
    const std::vector<SimObjectPath*> paths = walk.names(row.className);
    return paths.empty() ? RequestKeys{} : testsupport::keysOf(paths.front());
  };
  // The paths that name nothing first, while no method of this test has
  // queued a refresh.
  for (const Row& row : kRows) {
    const RequestKeys keys = enumeratedKeys(row);
    ASSERT_FALSE(keys.empty()) << row.className;
    const std::string named = std::string(row.className) + "." + row.method;
    for (const auto& [what, unnaming] : testsupport::pathsNamingNothing(*broker, keys)) {
      const size_t sent = commandsSent();
      // "Not found" as the status, with no return value.
      EXPECT_EQ(answered(broker->newPath(kNs, row.className, unnaming), row.method, row), "rc 6")
          << named << " " << what;
      EXPECT_EQ(commandsBeyondRefreshes(sent), "") << named << " " << what;
    }
    broker->endCall();
  }
  for (const Row& row : kRows) {
    if (!row.runs) continue;
    const RequestKeys keys = enumeratedKeys(row);
    const std::string named = std::string(row.className) + "." + row.method;
    // The class's own answer, whatever the arguments make of it.
    const std::string asEnumerated = answered(broker->newPath(kNs, row.className, keys), row.method, row);
    EXPECT_NE(asEnumerated, "rc 6") << named;
    for (auto cased : {testsupport::lowerCased, testsupport::upperCased}) {
      EXPECT_EQ(answered(broker->newPath(kNs, row.className, withNames(keys, cased)), row.method, row), asEnumerated)
          << named << " with the key names " << cased("Cased");
      EXPECT_EQ(answered(broker->newPath(kNs, row.className, keys), cased(row.method), row), asEnumerated)
          << named << " named " << cased(row.method);
    }
    broker->endCall();
  }
}

}  // namespace
}  // namespace kalvorintest
