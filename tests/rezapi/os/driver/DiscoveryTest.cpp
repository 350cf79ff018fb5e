// Device nodes, enumeration, the driver channel and the driver's answers.

#include <errno.h>
#include <string.h>

#include "tests/support/SimFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/sync/CAdapterLockHandler.h"
#include "rezapi/os/driver/FauxSysFiles.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace transporttest {
namespace {

// Runs node checks, enumeration, channel opening and driver queries against a simulated machine
// with a foreign ahci host at number 0 and two controllers behind it. The node /dev/kes0 therefore
// belongs to host 1 and /dev/kes1 to host 2, which exposes code that takes the node number for the
// host number. The tests alter the simulator's files, answers or failures before a call, then
// inspect its logs, its file system and the context. Statuses arrive in two ways, as return values
// and as thrown REZ_STATUS, and the tests pin down which one applies.
SimScenario twoControllers() {
  SimScenario scenario;
  scenario.otherHosts.emplace_back(0, "ahci");
  scenario.controllers.resize(2);
  return scenario;
}

class DiscoveryTest : public SimTest {
 protected:
  DiscoveryTest() : SimTest(twoControllers()) {}
  // Copies the path into a local buffer, cut at 63 characters, runs the check on it and keeps the
  // resulting host number for the test to compare.
  void checkNode(const char* devPath) {
    FAUX_COMM_CONTEXT comm;
    char path[64];
    snprintf(path, sizeof path, "%s", devPath);
    faux_CheckDeviceNode(path, &comm);
    hostNumber_ = comm.hostNumber;
  }
  int hostNumber_ = -1;
};

TEST_F(DiscoveryTest, NodeCheckMakesAndRepairsNodes) {
  const unsigned major = sim_.scenario().major;
  // The major number alone decides whether a node is replaced; minor 7 on /dev/kes0 is left as it
  // is. /dev/kes2 would need a third controller, so its node is unlinked and not made again.
  struct Case {
    const char* name;
    const char* path;
    bool present;      // a node exists before the check
    unsigned major, minor;
    std::vector<std::string> log;  // mknod/unlink calls of the check
    // Expected host number; -1 means that it is not compared.
    int host;
  } cases[] = {
      {"missing node is made", "/dev/kes1", false, 0, 0, {"mknod /dev/kes1 " + std::to_string(major) + ":1"}, 2},
      {"wrong major is replaced", "/dev/kes0", true, 99, 0,
       {"unlink /dev/kes0", "mknod /dev/kes0 " + std::to_string(major) + ":0"}, 1},
      {"right major, wrong minor is kept", "/dev/kes0", true, major, 7, {}, 1},
      {"number beyond the hosts is removed", "/dev/kes2", true, major, 2, {"unlink /dev/kes2"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nodes made by an earlier case would otherwise still be there, so each case removes its path
    // before setting up its own start.
    sim_.fileSystem().remove(c.path);
    if (c.present) sim_.fileSystem().addCharDevice(c.path, c.major, c.minor);
    // The log grows over all cases; entries from this position on belong to the current check.
    size_t before = sim_.nodeLog().size();
    hostNumber_ = -1;
    checkNode(c.path);
    std::vector<std::string> log(sim_.nodeLog().begin() + static_cast<long>(before), sim_.nodeLog().end());
    EXPECT_EQ(c.log, log);
    if (c.host >= 0) {
      EXPECT_EQ(c.host, hostNumber_);
    }
  }
  EXPECT_EQ(nullptr, sim_.fileSystem().find("/dev/kes2"));
}

TEST_F(DiscoveryTest, NodeCheckFallsBackToProcScsiAndNeedsTheDriverLine) {
  SimScenario scenario = twoControllers();
  scenario.pciDriverEntry = false;
  // A second simulator takes over from sim_ while it is installed, so the checks below see its
  // files and nodes.
  ControllerSimulator procOnly(scenario);
  procOnly.install();
  checkNode("/dev/kes1");
  EXPECT_EQ(2, hostNumber_);
  ASSERT_NE(nullptr, procOnly.fileSystem().find("/dev/kes1"));

  // Replaces the device list with one that lacks the driver's line, leaving no major number to
  // make a node with.
  procOnly.fileSystem().addFile("/proc/devices", "Character devices:\n  1 mem\n");
  checkNode("/dev/kes0");
  EXPECT_EQ(nullptr, procOnly.fileSystem().find("/dev/kes0"));  // no driver line: nothing made
  // Puts the fixture's simulator back before procOnly goes out of scope, so that later driver
  // calls do not reach a destroyed object.
  sim_.install();
}

// The n-th host of the driver in number order (the listing gives "host10"
// before "host9"), counting only the hosts a probe of host0 to host127 finds;
// and the same when the hosts cannot be listed.
TEST_F(DiscoveryTest, NodeCheckCountsTheDriversHostsInNumberOrder) {
  const std::string driver = std::string(REZ_DRIVER_NAME) + "\n";
  // In number order the counted hosts are 1, 2, 9, 10 and 127, so /dev/kes2 is host 9 and
  // /dev/kes5 has none. "host07" must not count, because a probe looks for "host7", and "host128"
  // lies past the last number probed.
  for (const char* host : {"host9", "host10", "host127", "host07", "host128"}) {
    sim_.fileSystem().addFile(std::string("/sys/class/scsi_host/") + host + "/proc_name", driver);
  }
  struct Case {
    const char* path;
    int host;  // -1: none, the node is removed
  } cases[] = {{"/dev/kes2", 9}, {"/dev/kes3", 10}, {"/dev/kes4", 127}, {"/dev/kes5", -1}};
  // The second round takes the listing away, so the hosts can be found only by probing, and the
  // same table must still hold.
  for (bool listed : {true, false}) {
    if (!listed) sim_.fileSystem().remove("/sys/class/scsi_host");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (listed ? " listed" : " probed"));
      hostNumber_ = -1;
      checkNode(c.path);
      if (c.host >= 0) {
        EXPECT_EQ(c.host, hostNumber_);
      }
      EXPECT_EQ(c.host >= 0, sim_.fileSystem().find(c.path) != nullptr);
    }
  }
}

TEST_F(DiscoveryTest, EnumerationFindsDenseNumbersAndSkipsUnopenableNodes) {
  _tagREZ_ADAPTER_ENUM_INFO info;
  // The answer is the number of the adapter found, or 0xFFFFFFFF when there is none from the given
  // number on.
  EXPECT_EQ(0u, faos_GetAdapterInfo(0, &info));
  EXPECT_EQ(1u, faos_GetAdapterInfo(1, &info));
  EXPECT_EQ(0xFFFFFFFFu, faos_GetAdapterInfo(2, &info));  // beyond the hosts: the node is gone

  sim_.failOpen("/dev/kes1", EIO);
  EXPECT_EQ(0xFFFFFFFFu, faos_GetAdapterInfo(1, &info));  // skipped, then /dev/kes2 is missing
  EXPECT_EQ(0xFFFFFFFFu, faos_GetAdapterInfo(16, &info));
}

TEST_F(DiscoveryTest, EnumerationRecordWithAndWithoutSupplement) {
  struct Case {
    const char* name;
    bool supplement, mfgSerial;
    // Commands expected in this order. 703 is sent in each case, 706 only with option bit 16, and
    // 906 only if the supplement then shows feature bit 25.
    std::vector<uint16_t> fibs;
    // With the manufacturing serial both fields come from it; without it the first holds the
    // ordinary serial number and the other stays all ones.
    uint32_t serial0, serial3;
  } cases[] = {
      {"no supplement", false, false, {703}, 0x5E41A1u, 0xFFFFFFFFu},
      {"supplement without serial feature", true, false, {703, 706}, 0x5E41A1u, 0xFFFFFFFFu},
      {"supplement and manufacturing serial", true, true, {703, 706, 906}, 0x31323334u, 0x39304142u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimIdentity& id = sim_.controller(0).spec().identity;
    id.adapterOptions = c.supplement ? 1u << 16 : 0;
    id.supplement = c.supplement;
    id.supplementFeatures = c.mfgSerial ? 1u << 25 : 0;
    // Cleared so that the comparison of the whole sequence sees this enumeration alone.
    sim_.clearFibLog();
    _tagREZ_ADAPTER_ENUM_INFO info;
    ASSERT_EQ(0u, faos_GetAdapterInfo(0, &info));
    std::vector<uint16_t> sent;
    for (const SimFibRecord& r : sim_.fibLog()) {
      sent.push_back(r.command);
      EXPECT_EQ(512u, r.fibSize);
      EXPECT_EQ(REZCTL_SENDFIB, r.request);
    }
    EXPECT_EQ(c.fibs, sent);
    EXPECT_EQ(c.serial0, recordU32(info.bytes, ENUM_INFO_SERIAL_NUMBER));
    EXPECT_EQ(c.serial3, recordU32(info.bytes, ENUM_INFO_SERIAL_NUMBER3));
    EXPECT_EQ(7u, recordU32(info.bytes, ENUM_INFO_KERNEL_MAJOR));
    EXPECT_EQ(static_cast<uint32_t>(REZ_AVL_READ_WRITE), recordU32(info.bytes, ENUM_INFO_AVAILABILITY));
    // Four characters fill the array with no terminator, so the comparison passes the length
    // explicitly.
    wchar_t name[4];
    memcpy(name, info.bytes + ENUM_INFO_ADAPTER_NAME, sizeof name);
    EXPECT_EQ(std::wstring(L"kes0"), std::wstring(name, 4));
    wchar_t host[12];
    // Room for the 11 characters of the host name and its terminator.
    memcpy(host, info.bytes + ENUM_INFO_HOST_NAME, sizeof host);
    EXPECT_EQ(std::wstring(L"storagehost"), std::wstring(host));
  }
  // A reply cut short before the options word: no supplement is asked for.
  sim_.shortReply(703, 72);
  sim_.clearFibLog();
  _tagREZ_ADAPTER_ENUM_INFO shortInfo;
  ASSERT_EQ(0u, faos_GetAdapterInfo(0, &shortInfo));
  // The last case left option bit 16 set in the controller, so one FIB proves that the cut-off
  // options word was not acted on.
  EXPECT_EQ(1u, sim_.fibLog().size());
  // The ordinary serial number lies within the part that did arrive and is still reported.
  EXPECT_EQ(0x5E41A1u, recordU32(shortInfo.bytes, ENUM_INFO_SERIAL_NUMBER));
  EXPECT_EQ(0xFFFFFFFFu, recordU32(shortInfo.bytes, ENUM_INFO_SERIAL_NUMBER3));

  // The first FIB of a node that does not answer FIBs: 479, record cleared.
  sim_.failIoctl(REZCTL_SENDFIB, EIO);
  _tagREZ_ADAPTER_ENUM_INFO info;
  // This failure is thrown rather than returned, so a normal return has to fail the test.
  try {
    faos_GetAdapterInfo(0, &info);
    FAIL() << "no throw";
  } catch (REZ_STATUS status) {
    EXPECT_EQ(REZ_STS_UX_IOCTL_FAILED, status);
  }
}

TEST_F(DiscoveryTest, NameHelpers) {
  // 16 characters and a terminator. The 21-character name below is cut to 16.
  char name[17];
  faux_mbAdapterNameFromWide(L"KES3", name, sizeof name);
  EXPECT_STREQ("kes3", name);
  faux_mbAdapterNameFromWide(L"kes0123456789abcdefgh", name, sizeof name);
  EXPECT_EQ(16u, strlen(name));
  // A size of 16 is refused with an empty string, although "kes0" would fit: the size is checked,
  // not the length of the name.
  faux_mbAdapterNameFromWide(L"kes0", name, 16);
  EXPECT_STREQ("", name);
  EXPECT_EQ(1, faux_IsAdapterNameValid("kes3"));
  EXPECT_EQ(0, faux_IsAdapterNameValid("oru0"));
  // The same rule for the full path: a size of 101 is accepted, 100 gives an empty string.
  char path[101];
  faux_mbFullAdapterName("KES1", path, sizeof path);
  EXPECT_STREQ("/dev/kes1", path);
  faux_mbFullAdapterName("kes1", path, 100);
  EXPECT_STREQ("", path);
  char prefix[4];
  EXPECT_STREQ("kes", RezUxGetDeviceNamePrefix(prefix));
  EXPECT_TRUE(fauxIsPlainDeviceName("sdb1", 10));
  for (const char* bad : {"", "../sda", "sd/a", "sd a", ".."}) EXPECT_FALSE(fauxIsPlainDeviceName(bad, 10)) << bad;
}

TEST_F(DiscoveryTest, ChannelOpenFailures) {
  struct Case {
    const char* name;
    const wchar_t* adapter;
    int openErrno;
    bool fibFails;
    int result;      // 0 or 1, or the thrown status
  } cases[] = {
      {"foreign prefix", L"oru0", 0, false, REZ_STS_UX_INVALID_ADAPTER_TYPE},
      {"permission", L"kes0", EACCES, false, REZ_STS_UX_AUTH_REQUIRED},
      {"other open failure", L"kes0", EIO, false, 0},
      {"node does not answer FIBs", L"kes0", 0, true, REZ_STS_UX_IOCTL_FAILED},
      {"opened", L"KES0", 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.createDeviceNodes();
    // Called in every case, because an errno of 0 also lifts the failure planned by the case
    // before.
    sim_.failOpen("/dev/kes0", c.openErrno);
    // Used up by this case, so the next one can open the channel normally.
    if (c.fibFails) sim_.failIoctl(REZCTL_SENDFIB, EIO);
    REZAPI_CONTEXT ctx;
    ctx.accessMode = REZ_ACC_READ_WRITE;
    int result;
    // An EIO on open comes back as 0, while EACCES is thrown. Both are folded into one number for
    // the table.
    try {
      result = faos_OpenChannelToAdapter(&ctx, c.adapter);
    } catch (REZ_STATUS status) {
      result = static_cast<int>(status);
    }
    EXPECT_EQ(c.result, result);
    // A failed open leaves no write lock behind.
    EXPECT_EQ(result == 1 ? 1u : 0u, clsALH.holders("kes0"));
    if (result == 1) {
      // The upper-case "KES0" was asked for; the context and the lock both use the lower-case
      // name.
      EXPECT_STREQ("kes0", ctx.pCommContext->mbAdapterName);
      EXPECT_EQ(1, ctx.pCommContext->hostNumber);
      // Closing must drop the communication context and release the write lock.
      faos_CloseChannelToAdapter(&ctx);
      EXPECT_EQ(nullptr, ctx.pCommContext);
      EXPECT_EQ(0u, clsALH.holders("kes0"));
    }
  }
}

TEST_F(DiscoveryTest, DriverQuestions) {
  openChannel();
  SimDriverAnswers& driver = sim_.controller(0).spec().driver;

  // The top byte, 1, becomes the major version; the build number is a separate answer. The file
  // system driver gets the same build, as both are filled from one reply.
  driver.version = 0x01020304;
  driver.build = 777;
  EXPECT_EQ(1u, faos_CheckDriverCompatibility(&ctx_));
  EXPECT_EQ(777u, ctx_.generalInfo.miniportDriverVersion().buildNumber);
  EXPECT_EQ(1, ctx_.generalInfo.miniportDriverVersion().major);
  EXPECT_EQ(777u, ctx_.generalInfo.fileSysDriverVersion().buildNumber);
  // The ioctl itself succeeds here; the refusal comes from the answer. A failing ioctl is thrown
  // instead.
  driver.compatibility = 0;
  EXPECT_EQ(REZ_STS_MINIPORT_DRV_TOO_NEW, faos_CheckDriverCompatibility(&ctx_));
  sim_.failIoctl(REZCTL_MINIPORT_REV_CHECK, EIO);
  EXPECT_THROW(faos_CheckDriverCompatibility(&ctx_), REZ_STATUS);

  short bus = 0;
  short slot = 0;
  faos_GetPCIBusAndSlotInfo(&ctx_, &bus, &slot);
  EXPECT_EQ(3, bus);
  EXPECT_EQ(14, slot);
  sim_.failIoctl(REZCTL_GET_PCI_INFO, EIO);
  // A failed query is not thrown: both numbers become -1.
  faos_GetPCIBusAndSlotInfo(&ctx_, &bus, &slot);
  EXPECT_EQ(-1, bus);
  EXPECT_EQ(-1, slot);
  // Without a host driver the call leaves the outputs alone, so the 5 set below survives.
  ctx_.bNoHostDriver = 1;
  bus = 5;
  faos_GetPCIBusAndSlotInfo(&ctx_, &bus, &slot);
  EXPECT_EQ(5, bus);
  ctx_.bNoHostDriver = 0;

  // The status is the answer minus one: 1 gives 0, 3 gives 2. The last case pairs answer 1 with a
  // failing ioctl, so its 2 can only come from the failure, which still returns 1.
  struct VersionCase {
    uint32_t answer;
    bool fails;
    REZ_CODE_VERSION_STATUS expected;
  } versions[] = {{1, false, 0}, {2, false, 1}, {3, false, 2}, {1, true, 2}};
  for (const VersionCase& v : versions) {
    driver.versionMatch = v.answer;
    if (v.fails) sim_.failIoctl(REZCTL_VERSION_MATCH, EIO);
    REZ_CODE_VERSION_STATUS status = 99;
    EXPECT_EQ(1u, faos_GetVersionStatus(&ctx_, &status));
    EXPECT_EQ(v.expected, status) << v.answer << " " << v.fails;
  }
  // A context whose channel was never opened gives 9 and leaves the status untouched.
  REZAPI_CONTEXT noChannel;
  REZ_CODE_VERSION_STATUS untouched = 42;
  EXPECT_EQ(9u, faos_GetVersionStatus(&noChannel, &untouched));
  EXPECT_EQ(42u, untouched);
}

TEST_F(DiscoveryTest, HostNameAndFixedHooks) {
  wchar_t name[257];
  // In and out: the most characters wanted, then the number stored, without the terminator. 4 cuts
  // the name to "stor"; 256 yields 11.
  unsigned int length = 4;
  faos_GetHostName(name, &length);
  EXPECT_EQ(std::wstring(L"stor"), std::wstring(name));
  EXPECT_EQ(4u, length);
  length = 256;
  faos_GetHostName(name, &length);
  EXPECT_EQ(std::wstring(L"storagehost"), std::wstring(name));
  EXPECT_EQ(11u, length);

  // Fixed answers. This test opens no channel itself, so the calls that take the context must
  // manage without one.
  EXPECT_EQ(5u, faos_GetOSType());
  EXPECT_EQ(31u, faos_GetMaxPassthroughAndMaxFibSize(&ctx_));
  EXPECT_EQ(1u, faos_IsThereOCE(&ctx_));
  EXPECT_EQ(1u, faos_CheckAdapterAccess(&ctx_, REZ_ACC_READ_WRITE));
  EXPECT_EQ(1u, faos_OpenClusterPartnerAdapter(&ctx_));
  _tagREZ_ADAPTER_ENUM_INFO info;
  EXPECT_EQ(0u, faos_GetPartnerAdapterInfo(0, &info));
  EXPECT_EQ(1u, faos_GetOEMWithNoContext());
}

}  // namespace
}  // namespace transporttest
