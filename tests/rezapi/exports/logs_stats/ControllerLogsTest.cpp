// The event log, the dead-drive log, the drive error table and the
// controller-internal logs against the simulated controller.

#include <errno.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rezapi/exports/logs_stats/LogsFixture.h"
#include "rezapi/exports/logs_stats/RezControllerLogs.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

namespace logstest {
namespace {

// The tests plant records in the simulated controller's logs, read them back through the exports
// and compare bytes, sizes and status codes. They also look at the commands sent, to tell a call
// refused or answered early from one that went on to fetch log data. Buffers, counts and sizes
// often start with a stale value, so that a result the export failed to write shows up. Handles
// opened read-only or on the older controller check the refusals, 122 and 31.
constexpr uint32_t kDriveLogs = 21;

// The notification is a type word of 1 followed by the text at byte 4. The zero fill ends the
// string, so the text must stay below 132 bytes; the copy itself has no bound.
SimEventLogRecord textEvent(uint32_t time, const std::string& text) {
  SimEventLogRecord r;
  r.timeStamp = time;
  r.notification.assign(136, 0);
  setRecordU32(r.notification.data(), 0, 1);
  memcpy(r.notification.data() + 4, text.data(), text.size());
  return r;
}

// Type word 3 is what the export turns into REZ_EM_CONFIG_CHANGE; the rest stays zero.
SimEventLogRecord configChange(uint32_t time) {
  SimEventLogRecord r;
  r.timeStamp = time;
  r.notification.assign(136, 0);
  setRecordU32(r.notification.data(), 0, 3);
  return r;
}

// Byte i is seed + 3 * i, cut to eight bits: seed 1 gives 1, 4, 7 and seed 2 gives 2, 5, 8.
// Entries with different seeds therefore differ in every byte, and an entry copied from the wrong
// place is noticed.
std::vector<uint8_t> filled(size_t n, uint8_t seed) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 3);
  return bytes;
}

using ControllerLogsTest = LogsTest;

TEST_F(ControllerLogsTest, EventLogRecordsBecomeEvents) {
  logs().events = {textEvent(0x5F000001, "Battery charged"), configChange(0x5F000002)};
  // The 0xCC fill marks untouched bytes for the check behind the last record.
  std::vector<uint8_t> out(102400, 0xCC);
  ASSERT_EQ(1u, RezGetNvramEventLog(rw_, out.data(), static_cast<unsigned int>(out.size())));
  // The count sits in byte 0 of the buffer, and the entry offsets are taken from that same start.
  EXPECT_EQ(2u, out[0]);
  const unsigned char* first = out.data();
  const unsigned char* second = out.data() + REZ_EVENT_LOG_ENTRY_SIZE;
  EXPECT_EQ(0x5F000001u, recordU32(first, REZ_EVENT_LOG_ENTRY_TIME));
  EXPECT_EQ(REZ_EM_ADAPTER_TEXT, recordU32(first, REZ_EVENT_LOG_ENTRY_EVENT));
  EXPECT_STREQ("Battery charged", reinterpret_cast<const char*>(first + 24));
  EXPECT_EQ(0x5F000002u, recordU32(second, REZ_EVENT_LOG_ENTRY_TIME));
  EXPECT_EQ(REZ_EM_CONFIG_CHANGE, recordU32(second, REZ_EVENT_LOG_ENTRY_EVENT));
  EXPECT_EQ(0xCC, out[RezEventLogBytesNeeded(2)]) << "nothing written past the last event record";
  EXPECT_EQ(1u, sent(2, 83).size());
  EXPECT_EQ(0u, sim_.controller(0).engine().openTransfers());
}

TEST_F(ControllerLogsTest, EventLogSizingEmptyAndReset) {
  // 6 records are 865 bytes: 3 x 400 + 1 = 1201 bytes are asked for.
  logs().events.assign(6, configChange(1));
  std::vector<uint8_t> out(4000, 0);
  EXPECT_EQ(5u, RezGetNvramEventLog(rw_, out.data(), 1200));
  // One byte short of 1201 is refused before any log data is fetched.
  EXPECT_TRUE(sent(2, 83).empty());
  // 1201 passes the first check; six entries still need 2408 bytes.
  EXPECT_EQ(5u, RezGetNvramEventLog(rw_, out.data(), 1201));
  ASSERT_EQ(1u, RezGetNvramEventLog(rw_, out.data(), 2408));
  EXPECT_EQ(6u, out[0]);

  void* ro = openReadOnly();
  EXPECT_EQ(122u, RezResetNvramEventLog(ro));
  EXPECT_EQ(1u, RezCloseAdapter(ro));
  ASSERT_EQ(1u, RezResetNvramEventLog(rw_));
  EXPECT_EQ(1u, logs().eventLogResets);
  // A stale count, so the 0 below must come from the call. An empty log needs one byte of room and
  // no fetch.
  out[0] = 9;
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezGetNvramEventLog(rw_, out.data(), 1));
  EXPECT_EQ(0u, out[0]);
  EXPECT_TRUE(sent(2, 83).empty());

  void* older = openOlder();
  EXPECT_EQ(31u, RezGetNvramEventLog(older, out.data(), 4000));
  EXPECT_EQ(31u, RezResetNvramEventLog(older));
  // The support check comes first: on the newer controller a null count gives 7, here the answer
  // is 31.
  EXPECT_EQ(31u, RezGetDeadDriveLog(older, nullptr, nullptr));
  EXPECT_EQ(1u, RezCloseAdapter(older));
}

TEST_F(ControllerLogsTest, EventLogResetWritesItsApiLogLines) {
  const std::string api = root_.file("var/log/rezapi.txt");
  std::ofstream(api).flush();
  ASSERT_EQ(1u, RezResetNvramEventLog(rw_));
  // Set after the first reset, so one call logs the success line and the next the failure line.
  sim_.failIoctl(REZCTL_SENDFIB, EIO);
  EXPECT_EQ(479u, RezResetNvramEventLog(rw_));
  std::stringstream text;
  text << std::ifstream(api).rdbuf();
  EXPECT_NE(std::string::npos, text.str().find("RezResetNvramEventLog: <> return REZ_STS_SUCCESS\n")) << text.str();
  EXPECT_NE(std::string::npos, text.str().find("RezResetNvramEventLog: <> return REZ_STS_SUCCESS != rezStatus\n"))
      << text.str();
}

TEST_F(ControllerLogsTest, DeadDriveLogBothVersions) {
  SimDriveLogs& d = logs().drives;
  d.deadDrives = {filled(56, 1), filled(56, 2)};
  unsigned char header[32] = {};
  // A size of 0 asks for the room needed: status 5, 2 x 56 = 112 bytes, and the header already
  // filled in.
  unsigned int size = 0;
  EXPECT_EQ(5u, RezGetDeadDriveLog2(rw_, header, nullptr, &size));
  EXPECT_EQ(112u, size);
  EXPECT_EQ(2u, recordU32(header, 0));
  std::vector<uint8_t> entries(size, 0);
  ASSERT_EQ(1u, RezGetDeadDriveLog2(rw_, header, entries.data(), &size));
  EXPECT_EQ(filled(56, 2), std::vector<uint8_t>(entries.begin() + 56, entries.end()));

  // Version 0 entries are 48 bytes instead of 56, so three need 144.
  d.deadDriveVersion = 0;
  d.deadDrives = {filled(48, 5), filled(48, 6), filled(48, 7)};
  size = 0;
  EXPECT_EQ(5u, RezGetDeadDriveLog2(rw_, header, nullptr, &size));
  EXPECT_EQ(144u, size);
  EXPECT_EQ(3u, recordU32(header, 0)) << "the version 0 count goes into the header";

  // The older form reads at most the caller's number of entries.
  unsigned int count = 2;
  entries.assign(144, 0);
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezGetDeadDriveLog(rw_, &count, entries.data()));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(filled(48, 6), std::vector<uint8_t>(entries.begin() + 48, entries.begin() + 96));
  // Room for two entries asks for 2 x 48 = 96 bytes, though the log holds three.
  EXPECT_EQ(96u, sent(kDriveLogs, 8).at(0)->replySize & 0xFFFF);
  EXPECT_EQ(7u, RezGetDeadDriveLog(rw_, nullptr, entries.data()));

  sim_.failContainerCommand(6, 5);
  count = 2;
  EXPECT_EQ(37u, RezGetDeadDriveLog(rw_, &count, entries.data())) << "the failed exchange, not 1";
  // The caller's 2 is overwritten, so a failed read reports no entries.
  EXPECT_EQ(0u, count);

  ASSERT_EQ(1u, RezClearDeadDriveLog(rw_));
  EXPECT_EQ(1u, d.deadDriveClears);
  EXPECT_TRUE(d.deadDrives.empty());
  void* ro = openReadOnly();
  EXPECT_EQ(122u, RezClearDeadDriveLog(ro));
  EXPECT_EQ(122u, RezClearDriveErrorTable(ro, 0, 0, 0));
  EXPECT_EQ(1u, RezCloseAdapter(ro));
}

TEST_F(ControllerLogsTest, DriveErrorTableNewerAndOlderForms) {
  SimDriveLogs& d = logs().drives;
  d.errorTable = filled(700, 9);
  unsigned int size = 99;
  ASSERT_EQ(1u, RezGetDriveErrorTableSize(rw_, &size));
  EXPECT_EQ(700u, size);
  std::vector<uint8_t> table(700, 0);
  ASSERT_EQ(1u, RezGetDriveErrorTable2(rw_, 700, table.data()));
  EXPECT_EQ(d.errorTable, table);
  EXPECT_EQ(7u, RezGetDriveErrorTable2(reinterpret_cast<void*>(0x5151), 0, table.data())) << "before the handle";
  EXPECT_EQ(7u, RezGetDriveErrorTable2(rw_, -1, table.data()));

  // The drive word is the channel's low byte shifted left by 16, plus the device's low 16 bits:
  // 0x1FF and 0x12345 give 0xFF2345. A value of 0x7fffffff in either place makes the whole word 0.
  // The counter is passed on unchanged.
  const struct {
    unsigned int channel, device, counter;
    uint32_t drive;
  } clears[] = {{1, 5, 2, 0x10005}, {0x7fffffff, 5, 1, 0}, {2, 0x7fffffff, 3, 0}, {0x1FF, 0x12345, 0, 0xFF2345}};
  for (const auto& c : clears) ASSERT_EQ(1u, RezClearDriveErrorTable(rw_, c.channel, c.device, c.counter));
  ASSERT_EQ(4u, d.counterClears.size());
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(clears[i].drive, d.counterClears[i].first);
    EXPECT_EQ(clears[i].counter, d.counterClears[i].second);
  }

  // The older form: a controller that knows only sub-commands 2 and 3.
  d.newErrorTable = false;
  d.oldErrorEntries = {filled(12, 1), filled(12, 2), filled(12, 3)};
  // The size query fails on such a controller and sets the earlier 700 to 0.
  EXPECT_EQ(37u, RezGetDriveErrorTableSize(rw_, &size));
  EXPECT_EQ(0u, size);
  // The count goes in as room for ten 12-byte entries and comes back as the three that exist.
  unsigned int count = 10;
  std::vector<uint8_t> entries(120, 0);
  ASSERT_EQ(1u, RezGetDriveErrorTable(rw_, &count, entries.data()));
  EXPECT_EQ(3u, count);
  EXPECT_EQ(filled(12, 3), std::vector<uint8_t>(entries.begin() + 24, entries.begin() + 36));
  count = 0;
  ASSERT_EQ(1u, RezGetDriveErrorTable(rw_, &count, nullptr));
  EXPECT_EQ(3u, count) << "the count alone";
}

TEST_F(ControllerLogsTest, InternalLogsInlineAndContinued) {
  // The last flag makes the difference: log 3 fits in its reply, while log 4 is continued through
  // a separate transfer.
  logs().internalLogs[3] = SimInternalLog{0x01020304, 7, "firmware trace 1", filled(10, 4), false};
  logs().internalLogs[4] = SimInternalLog{5, 1, "long", filled(1000, 8), true};

  unsigned char info[23] = {};
  // The record ends with 16 characters of text from byte 7, so it needs 7 + 16 = 23 bytes and 22
  // are refused.
  EXPECT_EQ(5u, RezGetControllerInternalLogInfo(rw_, 3, info, 22));
  ASSERT_EQ(1u, RezGetControllerInternalLogInfo(rw_, 3, info, sizeof info));
  EXPECT_EQ(0x01020304u, recordU32(info, 2));
  EXPECT_EQ(7, info[6]);
  EXPECT_EQ(0, memcmp(info + 7, "firmware trace 1", 16));

  std::vector<uint8_t> out(1000, 0);
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezGetControllerInternalLogData(rw_, 3, out.data(), 10));
  EXPECT_EQ(filled(10, 4), std::vector<uint8_t>(out.begin(), out.begin() + 10));
  EXPECT_TRUE(sent(2, 83).empty());

  ASSERT_EQ(1u, RezGetControllerInternalLogData(rw_, 4, out.data(), 1000));
  EXPECT_EQ(filled(1000, 8), out);
  EXPECT_FALSE(sent(2, 83).empty());
  // The transfer opened for the continued log must be closed again by the export.
  EXPECT_EQ(0u, sim_.controller(0).engine().openTransfers());
  EXPECT_EQ(5u, RezGetControllerInternalLogData(rw_, 4, out.data(), 999));

  EXPECT_EQ(6u, RezGetControllerInternalLogData(rw_, 99, out.data(), 1000)) << "an empty log";

  // A reply whose length word claims more than the reply can carry.
  logs().internalLogs[5] = SimInternalLog{1, 1, "claims more", filled(10, 4), false, 900};
  // The buffer could hold the claimed 900 bytes, so the refusal comes from checking the length
  // against the reply and not against the caller's room.
  EXPECT_EQ(668u, RezGetControllerInternalLogData(rw_, 5, out.data(), 1000));
}

}  // namespace
}  // namespace logstest
