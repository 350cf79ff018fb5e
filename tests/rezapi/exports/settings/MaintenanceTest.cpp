// Controller maintenance: pausing host I/O and waiting for the controller to
// run again (on the test clock), bus and controller resets, the NVSRAM
// clear, the device cache policy, the preserved-cache list and discard, the
// device-handle split and the clock synchronisation.

#include <string.h>

#include <string>

#include "tests/rezapi/exports/settings/SettingsFixture.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/settings/RezMaintenance.h"

namespace settingstest {
namespace {

// Drives maintenance calls against a simulated controller and checks both the returned status and
// what reached the simulator: logged commands, recorded resets, property values. Tests set the
// simulator's answers through settings(), make the call on the read-write handle rw_, then read
// the command log, which several clear midway so that later checks see just the next call. Waiting
// costs no real time, because the library's sleeps advance clock_, and elapsed milliseconds can
// therefore be compared exactly. The clock tests first plant a controller time relative to the
// host's and refresh the general information, since the synchronisation works from those values.
class PauseResumeTest : public SettingsTest {
 protected:
  uint64_t elapsedMs(uint64_t since) { return clock_.monotonicMs() - since; }
};

// An argument of 0 sends pause (65) and then release (66) in one call, and polls until the
// controller reports running. The pause carries 150 and a 1 in its second word, where a timed
// pause carries 0.
TEST_F(PauseResumeTest, RescanPauseReleasesAndPollsUntilTheControllerRuns) {
  settings().releasePolls = 3;
  const uint32_t polls = settings().pausePolls;
  const uint64_t start = clock_.monotonicMs();
  EXPECT_EQ(1u, RezPauseResumeIo(rw_, 0));
  const auto pauses = sentContainerCommands(65);
  ASSERT_EQ(1u, pauses.size());
  EXPECT_EQ(150u, pauses[0]->p[0]);
  EXPECT_EQ(1u, pauses[0]->p[1]);
  EXPECT_EQ(1u, sentContainerCommands(66).size());
  EXPECT_EQ(5u, settings().pausePolls - polls);  // before the pause, then three paused answers and one running
  // Five polls have four waits of 2500 ms between them, the first poll being made before the
  // pause, so the test clock moves by 10000 ms.
  EXPECT_EQ(4u * 2500u, elapsedMs(start));
  unsigned int state = 0;
  EXPECT_EQ(1u, RezPauseResumeIoStatus(rw_, &state));
  EXPECT_EQ(REZ_STS_NOT_PAUSED, state);
}

// With releasePolls at -1 the simulated controller does not come back. The call still returns 1,
// so its status alone does not tell that I/O resumed; the context keeps state 129 and other
// exports answer 129 as well.
TEST_F(PauseResumeTest, TheWaitGivesUpAfterTwoMinutesAndTheContextStaysPaused) {
  settings().releasePolls = -1;
  const uint32_t polls = settings().pausePolls;
  const uint64_t start = clock_.monotonicMs();
  EXPECT_EQ(1u, RezPauseResumeIo(rw_, 0));
  EXPECT_EQ(120000u, elapsedMs(start));
  // One poll comes before the pause, then one per 2500 ms wait: 120000 / 2500 = 48.
  EXPECT_EQ(1u + 48u, settings().pausePolls - polls);
  unsigned int state = 0;
  EXPECT_EQ(1u, RezPauseResumeIoStatus(rw_, &state));
  EXPECT_EQ(129u, state);
  EXPECT_EQ(129u, RezSetPerformanceMode(rw_, 1));
}

TEST_F(PauseResumeTest, AlreadyPausedControllerGetsOnlyTheRelease) {
  firmwareSpec().firmware.paused = true;
  const uint64_t start = clock_.monotonicMs();
  EXPECT_EQ(1u, RezPauseResumeIo(rw_, 0));
  EXPECT_TRUE(sentContainerCommands(65).empty());
  EXPECT_EQ(1u, sentContainerCommands(66).size());
  // The controller runs again at the first poll after the release, so no wait is spent.
  EXPECT_EQ(0u, elapsedMs(start));
}

TEST_F(PauseResumeTest, TimedPauseAndASecondPause) {
  EXPECT_EQ(1u, RezPauseResumeIo(rw_, 0xFFFFFFFFu));
  const auto pauses = sentContainerCommands(65);
  ASSERT_EQ(1u, pauses.size());
  // The time is capped at the largest signed 32-bit value: 0xFFFFFFFF is sent as 0x7FFFFFFF.
  EXPECT_EQ(0x7FFFFFFFu, pauses[0]->p[0]);
  EXPECT_EQ(0u, pauses[0]->p[1]);
  EXPECT_TRUE(sentContainerCommands(66).empty());
  unsigned int state = 0;
  EXPECT_EQ(1u, RezPauseResumeIoStatus(rw_, &state));
  EXPECT_EQ(129u, state);

  sim_.clearFibLog();
  // A nonzero time on a paused context is refused with 129 before a pause command is sent, unlike
  // the call with 0 below, which is let through to release.
  EXPECT_EQ(129u, RezPauseResumeIo(rw_, 30));
  EXPECT_TRUE(sentContainerCommands(65).empty());
  // A call with 0 releases the pause.
  EXPECT_EQ(1u, RezPauseResumeIo(rw_, 0));
  EXPECT_EQ(1u, RezPauseResumeIoStatus(rw_, &state));
  EXPECT_EQ(REZ_STS_NOT_PAUSED, state);
}

// The controller's answer to the pause decides the result: 432 becomes 669 and 7 becomes 115. A
// refused pause must not be followed by a release, nor mark the context as paused.
TEST_F(PauseResumeTest, ARefusedPauseLeavesTheContextRunning) {
  settings().pauseAnswer = 432;
  EXPECT_EQ(669u, RezPauseResumeIo(rw_, 0));
  EXPECT_TRUE(sentContainerCommands(66).empty());
  unsigned int state = 0;
  EXPECT_EQ(1u, RezPauseResumeIoStatus(rw_, &state));
  EXPECT_EQ(REZ_STS_NOT_PAUSED, state);
  settings().pauseAnswer = 7;
  EXPECT_EQ(115u, RezPauseResumeIo(rw_, 10));
  settings().pauseAnswer = 173;
  // The pause is now answered with 173, which lets the call go on, so the failing release is what
  // gets reported, as 116.
  settings().releaseAnswer = 3;
  EXPECT_EQ(116u, RezPauseResumeIo(rw_, 0));
}

// A nonzero second argument gives 3, a null state pointer 7 and a null handle 9.
TEST_F(PauseResumeTest, StatusExportsCheckTheirArguments) {
  unsigned int state = 5;
  EXPECT_EQ(1u, RezPauseResumeIoStatusEx(rw_, 0, &state));
  EXPECT_EQ(REZ_STS_NOT_PAUSED, state);
  EXPECT_EQ(3u, RezPauseResumeIoStatusEx(rw_, 1, &state));
  EXPECT_EQ(7u, RezPauseResumeIoStatus(rw_, nullptr));
  EXPECT_EQ(9u, RezPauseResumeIoStatus(nullptr, &state));
}

class MaintenanceTest : public SettingsTest {};

TEST_F(MaintenanceTest, BusAndControllerResets) {
  EXPECT_EQ(1u, RezResetScsiBus(rw_, 1));
  ASSERT_EQ(1u, settings().busResets.size());
  EXPECT_EQ(1u, settings().busResets[0]);
  sim_.clearFibLog();
  EXPECT_EQ(36u, RezResetScsiBus(rw_, 2));  // the controller has two buses
  // The refused bus 2 added nothing to the simulator's list, so the range check comes before the
  // reset.
  EXPECT_EQ(1u, settings().busResets.size());
  EXPECT_EQ(1u, RezResetScsiBusEx(rw_, 0, 0));
  EXPECT_EQ(3u, RezResetScsiBusEx(rw_, 4, 0));

  const std::string reset = "/sys/class/scsi_host/host" + std::to_string(sim_.hostNumberOf(0)) + "/reset_host";
  EXPECT_EQ(1u, RezResetController(rw_));
  ASSERT_EQ(1u, sim_.fileSystem().find(reset)->writes.size());
  // The explicit length keeps the NUL in the expected string: two bytes are written to the host's
  // reset file, not just the exclamation mark.
  EXPECT_EQ(std::string("!\0", 2), sim_.fileSystem().find(reset)->writes[0]);
  // Both resets need write access; a read-only handle gets 122.
  void* ro = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &ro));
  EXPECT_EQ(122u, RezResetController(ro));
  EXPECT_EQ(122u, RezResetScsiBus(ro, 0));
  EXPECT_EQ(1u, RezCloseAdapter(ro));
}

TEST_F(MaintenanceTest, NvsramClearAndDeviceCachePolicy) {
  EXPECT_EQ(1u, RezClearControllerNvsRam(rw_));
  EXPECT_EQ(1u, settings().nvsramClears);
  // A nonzero first argument sets bit 1 and a nonzero second one bit 0, whatever the value: (0, 5)
  // gives 1, not 5, and (-1, 1) gives 2 + 1 = 3.
  const struct {
    int first, second;
    uint32_t policy;
  } cases[] = {{0, 0, 0}, {1, 0, 2}, {0, 5, 1}, {-1, 1, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(1u, RezSetControllerDeviceCachePolicy(rw_, c.first, c.second));
    EXPECT_EQ(c.policy, settings().deviceCachePolicy);
  }
}

TEST_F(MaintenanceTest, BusTargetLunFromADeviceHandle) {
  unsigned int bus = 9, target = 9, lun = 9;
  // Large handles: target in bits 0-15, lun 16-23, bus 24-31.
  EXPECT_EQ(1u, RezGetBusTargetLunFromDevHandle(rw_, (1u << 24) | (2u << 16) | 5u, &bus, &target, &lun));
  EXPECT_EQ(1u, bus);
  EXPECT_EQ(5u, target);
  EXPECT_EQ(2u, lun);
  // The outputs are set to 9 again to show that a null third pointer fails the call before the
  // other two are written.
  bus = target = 9;
  EXPECT_EQ(7u, RezGetBusTargetLunFromDevHandle(rw_, 5, &bus, &target, nullptr));
  EXPECT_EQ(9u, bus);
  EXPECT_EQ(9u, target);
}

// Builds one 16-byte list entry: drive number at offset 0, fillers at 2 and 4, a 64-bit tail at 8.
// The differing fillers make a shifted or partly copied entry fail the byte comparison.
std::array<uint8_t, 16> entry(uint16_t drive, uint64_t tail) {
  std::array<uint8_t, 16> e{};
  setRecordU16(e.data(), 0, drive);
  setRecordU16(e.data(), 2, 0x2222);
  setRecordU32(e.data(), 4, 0x44444444u);
  setRecordU64(e.data(), 8, tail);
  return e;
}

TEST_F(MaintenanceTest, PreservedCacheListAndDiscard) {
  settings().preservedVersion = 2;
  settings().preservedExtra = 0xABCD;
  settings().preservedEntries = {entry(3, 100), entry(7, 200)};
  REZ_PRESERVED_CACHE_INFO list;
  // The 0xCC fill makes untouched bytes recognisable. The header takes 16 bytes and each entry 16,
  // so two entries end at 16 + 2 * 16 = 48, and byte 48 must still hold the fill.
  memset(list.bytes, 0xCC, sizeof list.bytes);
  ASSERT_EQ(1u, RezGetPreservedLogicalDriveInfo(rw_, &list));
  EXPECT_EQ(2u, recordU32(list.bytes, 0));
  EXPECT_EQ(2u, recordU32(list.bytes, 4));
  EXPECT_EQ(0xABCDu, recordU32(list.bytes, 8));
  EXPECT_EQ(0, memcmp(list.bytes + 16, settings().preservedEntries[0].data(), 16));
  EXPECT_EQ(0, memcmp(list.bytes + 32, settings().preservedEntries[1].data(), 16));
  EXPECT_EQ(0xCC, list.bytes[48]);

  // Discarding goes by drive number: the entry for 7 disappears and the one for 3 stays, so a
  // second discard of 7 finds nothing.
  EXPECT_EQ(1u, RezClearPreservedLogicalDriveCache(rw_, 7));
  EXPECT_EQ(REZ_STS_GENERAL_FAILURE, RezClearPreservedLogicalDriveCache(rw_, 7));  // 226: nothing preserved
  ASSERT_EQ(1u, settings().preservedEntries.size());

  // Version 2 with no entries: the header is written and the entries are still asked for.
  settings().preservedEntries.clear();
  sim_.clearFibLog();
  memset(list.bytes, 0xCC, sizeof list.bytes);
  ASSERT_EQ(1u, RezGetPreservedLogicalDriveInfo(rw_, &list));
  EXPECT_EQ(0u, recordU32(list.bytes, 4));
  EXPECT_EQ(0xABCDu, recordU32(list.bytes, 8));
  EXPECT_EQ(1u, sentContainerCommands(259).size());

  // Version 1 leaves the extra word alone.
  settings().preservedVersion = 1;
  settings().preservedEntries = {entry(1, 1)};
  memset(list.bytes, 0xCC, sizeof list.bytes);
  ASSERT_EQ(1u, RezGetPreservedLogicalDriveInfo(rw_, &list));
  EXPECT_EQ(0xCCCCCCCCu, recordU32(list.bytes, 8));

  // The announced count is set apart from the stored entries, so 65 can be claimed while one
  // exists. Both refusals must come before the caller's buffer is written and before the entries
  // are requested with command 259.
  const struct {
    const char* name;
    uint32_t version;
    uint32_t announced;
    unsigned int status;
  } refusals[] = {{"65 entries announced", 1, 65, 6}, {"unknown list version", 3, 1, 31}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    settings().preservedVersion = r.version;
    settings().preservedAnnouncedCount = r.announced;
    sim_.clearFibLog();
    memset(list.bytes, 0xCC, sizeof list.bytes);
    EXPECT_EQ(r.status, RezGetPreservedLogicalDriveInfo(rw_, &list));
    EXPECT_EQ(0xCCCCCCCCu, recordU32(list.bytes, 0));
    EXPECT_TRUE(sentContainerCommands(259).empty());
  }
  EXPECT_EQ(7u, RezGetPreservedLogicalDriveInfo(rw_, nullptr));
}

// Unlike the resets, which answer 122 here, listing and discarding preserved cache both work on a
// read-only handle.
TEST_F(MaintenanceTest, PreservedCacheCommandsOnAReadOnlyHandle) {
  settings().preservedEntries = {entry(4, 9)};
  void* ro = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &ro));
  REZ_PRESERVED_CACHE_INFO list;
  EXPECT_EQ(1u, RezGetPreservedLogicalDriveInfo(ro, &list));
  EXPECT_EQ(1u, RezClearPreservedLogicalDriveCache(ro, 4));
  EXPECT_EQ(1u, RezCloseAdapter(ro));
}

class TimeSyncTest : public SettingsTest {
 protected:
  // The controller's qualifier bits, UTC difference and clock as the merged
  // general information shows them.
  void controllerClock(uint8_t qualifier, int32_t difference, int64_t offsetFromHost) {
    report(13);
    report(16);
    report(17);
    // The qualifier sits at byte 92, the difference at 112 and the controller's clock at 116. The
    // read of the general information must follow these writes so that the context holds the new
    // values; the log is cleared last to keep that read out of changes().
    unsigned char* p = settings().properties.data();
    p[92] = qualifier;
    setRecordU32(p, 112, static_cast<uint32_t>(difference));
    setRecordU32(p, 116, static_cast<uint32_t>(hostTime() + offsetFromHost));
    REZ_GENERAL_INFO2 gi;
    RezGetGeneralInformation2(rw_, &gi, 0);
    sim_.clearFibLog();
  }
  static unsigned int hostTime() {
    unsigned int epoch = 0;
    int bias = 0;
    faos_GetEpochTimeAndBias(0, &epoch, &bias);
    return epoch;
  }
  // Pairs each property-change block with the property number at its offset 36, in sending order,
  // so tests can check which property was set and in what sequence.
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> changes() const {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> out;
    for (const auto& b : sentBlocks(VM_SetDynAdapProps)) out.emplace_back(recordU32(b.data(), 36), b);
    return out;
  }
};

// The controller runs 600 s ahead with a difference of 60. Those 600 s are 10 minutes, so the
// corrected difference is 60 - 10 = 50, checked both in the block sent and in the simulator's
// properties.
TEST_F(TimeSyncTest, DriftedDifferenceIsCorrected) {
  controllerClock(0x08, 60, 600);
  EXPECT_EQ(1u, RezSyncTimeStructs(context(rw_)));
  const auto sent = changes();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(16u, sent[0].first);
  EXPECT_EQ(50, static_cast<int32_t>(recordU32(sent[0].second.data(), 112)));
  EXPECT_EQ(50, static_cast<int32_t>(recordU32(settings().properties.data(), 112)));
}

TEST_F(TimeSyncTest, SmallDriftIsLeftAlone) {
  // Drift is tolerated up to a limit that depends on the qualifier: 200 s with 0x08 and 900 s with
  // 0x10 send nothing. With no qualifier bit, even 5000 s is ignored.
  const struct {
    const char* name;
    uint8_t qualifier;
    int64_t offset;
  } cases[] = {{"difference, 200 s", 0x08, 200}, {"time, 900 s", 0x10, -900}, {"no qualifier", 0, 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controllerClock(c.qualifier, 60, c.offset);
    EXPECT_EQ(1u, RezSyncTimeStructs(context(rw_)));
    EXPECT_TRUE(changes().empty());
  }
}

// With both bits set and a drift of 1000 s, two changes go out in order: property 13 reduces the
// qualifier from 0x18 to 0x10, then property 17 carries the host's time.
TEST_F(TimeSyncTest, ControllerTakingHostTimeGetsTheQualifierThenTheTime) {
  controllerClock(0x18, 0, -1000);
  const unsigned int t = hostTime();
  EXPECT_EQ(1u, RezSyncTimeStructs(context(rw_)));
  const auto sent = changes();
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(13u, sent[0].first);
  EXPECT_EQ(0x10, sent[0].second[92]);
  EXPECT_EQ(17u, sent[1].first);
  EXPECT_EQ(t, recordU32(sent[1].second.data(), 116));
}

}  // namespace
}  // namespace settingstest
