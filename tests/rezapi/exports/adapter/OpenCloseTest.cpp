// Opening and closing the simulated controllers of both kinds: what the open
// reads into the general information, who may hold the write lock, and that
// every failing open leaves nothing behind.

#include <signal.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/os/sync/CAdapterLockHandler.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"

namespace adaptertest {
namespace {

// Opens and closes each simulated controller in turn and checks both what a successful open stores
// and what a failed or finished one gives back. A Profile holds the expected values of one
// controller, and the suite runs every test once with each of the two. The write lock is watched
// through clsALH, the handle table through its count and the event registrations through the
// simulator, so a leak in any of them fails a test. Tests that need a second process, or a setting
// that lasts for a process, fork a child and read its exit code.
struct Profile {
  const char* name;  // device name in the both-profiles scenario
  // Index of the controller in the simulator, needed to change its specification or count its
  // registrations.
  int controller;
  uint32_t fibSize;
  uint32_t kindMask;
  uint32_t maxMembers;
  uint32_t serial0, serial1, serial3;
  uint32_t buses;
  uint32_t channelMode1;
  // Zero means that the controller has no connector map; asking for the map then gives 6.
  uint32_t connectorMapSize;
  uint32_t alarmState;
  uint32_t processorType;
  uint32_t maxContainerNumber;
  const wchar_t* model;
  uint32_t supplementVersion;
};

const Profile kFull{"kes0", 0, 2048, 0xFFF, 64, 0x4B563938u, 0x30303031u, 0x41424344u, 2, 2, 88, 1, 8, 255,
                    L"SIM-9800 SAS", 15};
const Profile kOlder{"kes1", 1, 512, 0x099, 16, 0x00A1B2C3u, 0x00000042u, 0, 1, 0, 0, 2, 3, 23, L"KV-2100 SCSI", 0};

class OpenCloseTest : public AdapterTest, public ::testing::WithParamInterface<Profile> {};

TEST_P(OpenCloseTest, ReadOnlyAndReadWriteOpensReadTheControllersIdentity) {
  const Profile& p = GetParam();
  void* readOnly = nullptr;
  void* readWrite = nullptr;
  ASSERT_EQ(1u, open(p.name, REZ_ACC_READ_ONLY, &readOnly));
  ASSERT_EQ(1u, open(p.name, REZ_ACC_READ_WRITE, &readWrite));
  EXPECT_NE(readOnly, readWrite);
  // Two handles are open but there is one holder: the read-only open takes no write lock.
  EXPECT_EQ(1u, clsALH.holders(p.name));

  REZ_GENERAL_INFO2 gi;
  ASSERT_EQ(1u, RezGetGeneralInformation2Ex(readOnly, 0, &gi, 1));
  EXPECT_EQ(p.fibSize, gi.maxFibSize());
  EXPECT_EQ(p.kindMask, gi.containerKindMask());
  EXPECT_EQ(p.maxMembers, gi.maxContainerLimit());
  EXPECT_EQ(p.serial0, gi.serialNumber(0));
  EXPECT_EQ(p.serial1, gi.serialNumber(1));
  EXPECT_EQ(p.serial3, gi.u32(GI_SERIAL_NUMBER3));
  EXPECT_EQ(p.buses, gi.nBuses());
  EXPECT_EQ(p.alarmState, gi.alarmState());
  EXPECT_EQ(p.processorType, gi.u32(GI_PROCESSOR_TYPE));
  EXPECT_EQ(p.maxContainerNumber, gi.maxContainerNumber());
  EXPECT_EQ(std::wstring(p.model), gi.adapterTypeText());
  EXPECT_EQ(p.supplementVersion, gi.nSupplementVersion());
  // The open stores the device name in upper case, so kes0 becomes KES0.
  EXPECT_EQ(std::wstring(L"KES") + (p.controller == 0 ? L"0" : L"1"), gi.adapterName());
  // The name given carried no host part, which the record shows as a dot.
  EXPECT_EQ(std::wstring(L"."), gi.hostName());
  EXPECT_EQ(0x07040400u, gi.apiVersion());
  EXPECT_EQ(20534u, gi.apiBuild());
  EXPECT_EQ(5u, gi.osType());
  EXPECT_EQ(1u, gi.u32(GI_ONE));
  EXPECT_EQ(30u, gi.partitionTableLength());
  EXPECT_EQ(0xA00000u, gi.minContainerSize());

  REZAPI_CONTEXT* ctx = context(readOnly);
  ASSERT_NE(nullptr, ctx);
  EXPECT_EQ(1u, ctx->channelModes[0]);
  EXPECT_EQ(p.channelMode1, ctx->channelModes[1]);
  unsigned int mapSize = 99;
  EXPECT_EQ(1u, RezGetConnectorMapSize(readOnly, &mapSize));
  EXPECT_EQ(p.connectorMapSize, mapSize);
  // One byte more than needed, because data() of an empty vector may be null and the size can be 0
  // here.
  std::vector<unsigned char> map(mapSize + 1);
  EXPECT_EQ(mapSize != 0 ? 1u : 6u, RezGetConnectorMap(readOnly, map.data()));

  void* related = nullptr;
  EXPECT_EQ(1u, RezGetHandleFromIndex(readOnly, 0, &related));
  EXPECT_EQ(readOnly, related);
  // The read-write handle on the same controller is not among the related ones, so index 1 is
  // already past the end, and the output is set to null.
  EXPECT_EQ(3u, RezGetHandleFromIndex(readOnly, 1, &related));
  EXPECT_EQ(nullptr, related);
  EXPECT_EQ(1u, RezGetHandleFromSerial(readOnly, p.serial0, &related));
  EXPECT_EQ(readOnly, related);

  EXPECT_EQ(1u, RezCloseAdapter(readWrite));
  // The lock goes with the read-write handle, while the read-only one is still open.
  EXPECT_EQ(0u, clsALH.holders(p.name));
  EXPECT_EQ(1u, RezCloseAdapter(readOnly));
  // A closed handle is unknown from then on, so a second close gives 9 and does no harm to the
  // table.
  EXPECT_EQ(9u, RezCloseAdapter(readOnly));
  EXPECT_EQ(0u, sim_.aifRegistrations(p.controller));
}

TEST_P(OpenCloseTest, ASecondProcessIsRefusedReadWriteWhileThisOneHoldsIt) {
  const Profile& p = GetParam();
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(0, pipe(toChild));
  ASSERT_EQ(0, pipe(toParent));
  // The child is made before any AIF thread runs, so it inherits no lock held
  // by another thread.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code, with a different number for each step that fails. It
  // leaves with _exit so that it does not run the parent's exit handlers or flush its buffers a
  // second time.
  if (child == 0) {
    char go = 0;
    // Blocks until the parent holds the controller; without this the child could open first and
    // not be refused.
    if (read(toChild[0], &go, 1) != 1) _exit(10);
    void* handle = nullptr;
    unsigned int refused = RezOpenAdapterA(p.name, nullptr, kApiBuild, REZ_ACC_READ_WRITE, &handle, nullptr);
    unsigned int readOnly = RezOpenAdapterA(p.name, nullptr, kApiBuild, REZ_ACC_READ_ONLY, &handle, nullptr);
    if (readOnly == 1) RezCloseAdapter(handle);
    // Only the read-write open must fail, with 134; a read-only open is allowed beside the holder.
    char answer = refused == 134 && readOnly == 1 ? 'y' : 'n';
    if (write(toParent[1], &answer, 1) != 1) _exit(11);
    // The second byte comes after the parent has closed, so the open that follows must succeed.
    if (read(toChild[0], &go, 1) != 1) _exit(12);
    unsigned int later = RezOpenAdapterA(p.name, nullptr, kApiBuild, REZ_ACC_READ_WRITE, &handle, nullptr);
    if (later == 1) RezCloseAdapter(handle);
    _exit(later == 1 ? 0 : 13);
  }
  void* handle = nullptr;
  ASSERT_EQ(1u, open(p.name, REZ_ACC_READ_WRITE, &handle));
  char go = 'g';
  ASSERT_EQ(1, write(toChild[1], &go, 1));
  char answer = 0;
  ASSERT_EQ(1, read(toParent[0], &answer, 1));
  EXPECT_EQ('y', answer);
  EXPECT_EQ(1u, RezCloseAdapter(handle));
  ASSERT_EQ(1, write(toChild[1], &go, 1));
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

TEST_P(OpenCloseTest, AFailedOpenLeavesNoLockHandleOrRegistration) {
  const Profile& p = GetParam();
  const std::string node = std::string("/dev/") + p.name;
  struct Case {
    const char* name;
    // Sets up the one condition that makes the open fail, either in the controller's specification
    // or as a simulator fault.
    std::function<void(ControllerSimulator&, SimControllerSpec&)> arrange;
    // The build the caller claims to be made for; 2119 is one below the oldest that is accepted.
    unsigned int apiVersion;
    unsigned int status;
  } cases[] = {
      {"driver too new", [](ControllerSimulator&, SimControllerSpec& s) { s.driver.compatibility = 0; }, kApiBuild, 87},
      {"device node missing",
       [&](ControllerSimulator& sim, SimControllerSpec&) {
         sim.createDeviceNodes();
         sim.failOpen(node, ENOENT);
       },
       kApiBuild, 3},
      {"AIF registration refused",
       [](ControllerSimulator& sim, SimControllerSpec&) { sim.failIoctl(REZCTL_OPEN_GET_ADAPTER_FIB, EIO); }, kApiBuild,
       479},
      {"controller paused", [](ControllerSimulator&, SimControllerSpec& s) { s.firmware.paused = true; }, kApiBuild, 301},
      {"controller software too old", [](ControllerSimulator&, SimControllerSpec& s) { s.firmware.firmwareBuild = 2000; },
       kApiBuild, 85},
      {"revision refused", [](ControllerSimulator&, SimControllerSpec& s) { s.firmware.revisionAccepted = 0; },
       kApiBuild, 88},
      {"application too old", [](ControllerSimulator&, SimControllerSpec&) {}, 2119, 82},
      {"too many containers", [](ControllerSimulator&, SimControllerSpec& s) { s.firmware.containerCount = 300; },
       kApiBuild, 88},
      {"identity FIB refused", [](ControllerSimulator& sim, SimControllerSpec&) { sim.failIoctl(REZCTL_SENDFIB, EIO, 3); },
       kApiBuild, 479},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A full copy, so that whatever a case changes can be put back before the next one.
    SimControllerSpec saved = sim_.controller(p.controller).spec();
    c.arrange(sim_, sim_.controller(p.controller).spec());
    const uint32_t handles = UtilHandleTableCount();
    // A marker that no open would hand out: a failed open must leave the caller's variable
    // untouched.
    void* handle = reinterpret_cast<void*>(1);
    EXPECT_EQ(c.status, open(p.name, REZ_ACC_READ_WRITE, &handle, c.apiVersion));
    EXPECT_EQ(reinterpret_cast<void*>(1), handle);
    EXPECT_EQ(handles, UtilHandleTableCount());
    EXPECT_EQ(0u, clsALH.holders(p.name));
    EXPECT_EQ(0u, sim_.aifRegistrations(p.controller));
    sim_.locked([&] { sim_.controller(p.controller).spec() = saved; });
    sim_.locked([&] { sim_.faults().clear(); });
    // An error of 0 lifts the failure set for this node, which clearing the fault list does not
    // cover.
    sim_.failOpen(node, 0);
    // With the cause removed the same open has to work, which it could not if the failed one had
    // kept the lock.
    ASSERT_EQ(1u, open(p.name, REZ_ACC_READ_WRITE, &handle));
    EXPECT_EQ(1u, RezCloseAdapter(handle));
  }
}

TEST_P(OpenCloseTest, NamesAndHostsTheOpenRefuses) {
  const Profile& p = GetParam();
  // A foreign host gives 6, a name without an adapter part 8, and a domain that contradicts the
  // argument 234. A device that does not exist gives 3, an unknown name prefix 473.
  struct Case {
    std::string name;
    const char* domain;
    unsigned int status;
  } cases[] = {
      {"\\\\otherhost\\" + std::string(p.name), nullptr, 6},
      {"\\\\.\\", nullptr, 8},
      {"\\\\\\DOM\\\\.\\" + std::string(p.name), "OTHER", 234},
      {"kes9", nullptr, 3},
      {"abc0", nullptr, 473},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* handle = nullptr;
    EXPECT_EQ(c.status, RezOpenAdapterA(c.name.c_str(), c.domain, kApiBuild, REZ_ACC_READ_ONLY, &handle, nullptr));
  }
  void* handle = nullptr;
  // The machine's own host name counts as local, just as the dot does.
  const std::string local = "\\\\storagehost\\" + std::string(p.name);
  ASSERT_EQ(1u, RezOpenAdapterA(local.c_str(), nullptr, kApiBuild, static_cast<REZ_ACCESS>(11), &handle, nullptr));
  // The access value 11 is accepted but stored as 1.
  EXPECT_EQ(1u, context(handle)->accessMode);
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

TEST_P(OpenCloseTest, TheCloseNoticeReachesTheGeneralCallbackOnce) {
  const Profile& p = GetParam();
  void* handle = nullptr;
  ASSERT_EQ(1u, open(p.name, REZ_ACC_READ_ONLY, &handle));
  struct Seen {
    int calls = 0;
    void* handle = nullptr;
    unsigned int type = 0;
    // Starts non-null so that the null passed by the close is seen to arrive.
    void* details = reinterpret_cast<void*>(1);
  } seen;
  REZAPI_CONTEXT* ctx = context(handle);
  // The lambda captures nothing, since it must convert to a plain function pointer; it reaches
  // seen through the context argument.
  ctx->fnGeneralCallback = [](void* h, unsigned int type, void* details, void* context) -> unsigned int {
    auto* s = static_cast<Seen*>(context);
    ++s->calls;
    s->handle = h;
    s->type = type;
    s->details = details;
    return 1;
  };
  // The mask 2 lets the close notice through, whose type is 2 as well.
  ctx->generalCallbackMask = 2;
  ctx->pGeneralCallbackContext = &seen;
  EXPECT_EQ(1u, RezCloseAdapter(handle));
  EXPECT_EQ(1, seen.calls);
  // Only the pointer value is compared; the handle is no longer valid here.
  EXPECT_EQ(handle, seen.handle);
  EXPECT_EQ(2u, seen.type);
  EXPECT_EQ(nullptr, seen.details);
}

TEST_P(OpenCloseTest, ACloseWaitsForEveryHoldOnTheContextAndNewCallsGetNine) {
  const Profile& p = GetParam();
  void* handle = nullptr;
  ASSERT_EQ(1u, open(p.name, REZ_ACC_READ_ONLY, &handle));
  std::atomic<bool> inside{false};
  std::atomic<bool> leave{false};
  std::thread caller([&] {
    // The hold lasts until the end of the lambda, so the thread keeps the context in use until
    // leave is set.
    RezContextHold hold(handle);
    inside = true;
    while (!leave) usleep(200);
  });
  // The close may start only once the hold is taken, or it would find nothing to wait for.
  ASSERT_TRUE(eventually([&] { return inside.load(); }));
  std::atomic<unsigned int> closed{0};
  std::thread closer([&] { closed = RezCloseAdapter(handle); });
  unsigned int size = 0;
  // The answer 9 shows that the closer thread has begun its close, since new calls are refused
  // from then on even though the old hold is still there.
  ASSERT_TRUE(eventually([&] { return RezGetConnectorMapSize(handle, &size) == 9u; }));
  // Gives a close that does not wait the time to return and be noticed.
  usleep(20000);
  EXPECT_EQ(0u, closed.load());  // still waiting for the call to leave
  // This must come before the joins: the caller leaves only when it is set, and the closer waits
  // for the caller.
  leave = true;
  caller.join();
  closer.join();
  EXPECT_EQ(1u, closed.load());
  EXPECT_EQ(0u, sim_.aifRegistrations(p.controller));
}

TEST_P(OpenCloseTest, OldestAcceptedCallerAndAnOversizedConnectorMap) {
  const Profile& p = GetParam();
  void* handle = nullptr;
  // The oldest build accepted, kept in the context as the caller's version.
  ASSERT_EQ(1u, open(p.name, REZ_ACC_READ_ONLY, &handle, 2120));
  EXPECT_EQ(2120u, context(handle)->callerApiVersion);
  EXPECT_EQ(1u, RezCloseAdapter(handle));

  // n = m = 255 would need 7,160 bytes, more than the reply carries.
  std::vector<uint8_t>& map = sim_.controller(p.controller).spec().firmware.connectorMap;
  map.assign(64, 0);
  setRecordU32(map.data(), 0, 1);
  map[4] = 255;
  map[5] = 255;
  // A map that cannot be read in full does not fail the open; it is treated as absent, with size
  // 0.
  ASSERT_EQ(1u, open(p.name, REZ_ACC_READ_ONLY, &handle));
  unsigned int size = 99;
  EXPECT_EQ(1u, RezGetConnectorMapSize(handle, &size));
  EXPECT_EQ(0u, size);
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

TEST_P(OpenCloseTest, AProcessThatOwnsNoThreadOpensWithoutAnAifThread) {
  const Profile& p = GetParam();
  // The declaration lasts for the process: it is made in a child.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Must come before the open, which decides then whether to start a thread.
    RezInitCreateThread(1);
    void* handle = nullptr;
    if (RezOpenAdapterA(p.name, nullptr, kApiBuild, REZ_ACC_READ_WRITE, &handle, nullptr) != 1) _exit(1);
    // Without the thread there must be no registration either, although the handle is open.
    const bool noThread = context(handle)->bNoAifThread == 1 && sim_.aifRegistrations(p.controller) == 0;
    if (RezCloseAdapter(handle) != 1) _exit(2);
    _exit(noThread ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

// The last argument names the runs Full and Older instead of numbering them, so a failure tells
// which controller it belongs to.
INSTANTIATE_TEST_SUITE_P(BothControllers, OpenCloseTest, ::testing::Values(kFull, kOlder),
                         [](const ::testing::TestParamInfo<Profile>& info) {
                           return std::string(info.param.controller == 0 ? "Full" : "Older");
                         });

}  // namespace
}  // namespace adaptertest
