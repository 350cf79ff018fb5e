// The drive error table and the dead-drive log as "ControllerLog" elements:
// the table's forms and versions, the entry counts the table allows, the
// dead-drive entries of both versions with their texts, reasons and times,
// and the failures and overflow.

#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/Logs/ControllerLogFixture.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "sim/drives/SimDriveLogRecords.h"

namespace qeltest {
namespace {

// Stores drive error records and dead-drive entries in the simulated controller and checks the
// "ControllerLog" text that types 0 and 5 make of them. drives() is a reference into the simulated
// firmware, so whatever a test assigns there is what the next log() call reads. The sim helpers
// encode the records into the table layout of a given version. someDrive() gives each counter and
// position a different value, so attributes that were swapped would show up in the comparison.
class DriveLogsTest : public QelLogTest {
 protected:
  SimDriveLogs& drives() { return sim_.controller(0).spec().firmware.logs.drives; }

  static SimDriveErrors someDrive() {
    SimDriveErrors d;
    d.deviceWord = 0x01000002;  // channel 1, device 2 in the large layout
    d.slot = 3;
    d.enclosure = 4;
    d.hardwareErrors = 5;
    d.parityErrors = 6;
    d.linkFailures = 7;
    d.abortedCommands = 8;
    d.mediumErrors = 9;
    d.smartError = true;
    d.smartWarnings = 10;
    d.deviceID = 0x20005;
    // The leading blanks and angle brackets exercise the text handling: the log drops the blanks
    // in front, keeps the padding behind and escapes the brackets.
    d.serial = "  SER<1>";
    d.wwn = {0x50, 0x00, 0xc5, 0x00, 0x00, 0x00, 0x00, 0x01};
    d.vendor = "  ABC";
    d.product = "PROD1";
    return d;
  }

  // Local time in a zone two hours east of UTC for the test's duration.
  struct EastZone {
    EastZone() {
      // In a POSIX TZ string the number is what must be added to local time to reach UTC, so -2 is
      // two hours east.
      setenv("TZ", "<+02>-2", 1);
      // Makes the C library read TZ again; a changed variable alone need not affect later
      // conversions.
      tzset();
    }
    ~EastZone() {
      // Sets UTC rather than bringing back an earlier value, so code after the scope runs in UTC.
      setenv("TZ", "UTC", 1);
      tzset();
    }
  };
};

TEST_F(DriveLogsTest, TheNewerTableWritesTheAttributesOfItsVersion) {
  const std::string v1 =
      "    <driveErrorEntry adapterID=\"0\" channelID=\"1\" deviceID=\"2\" slotNum=\"3\" enclIndex=\"4\" "
      "numParityErrors=\"6\" linkFailures=\"7\" hwErrors=\"5\" abortedCmds=\"8\" mediumErrors=\"9\"/>\n";
  const std::string texts =
      "    <driveErrorEntry smartError=\"true\" vendorID=\"ABC   \" serialNumber=\"SER&lt;1&gt;            \" "
      "wwn=\"5000c50000000001\"";
  const std::string counters =
      " productID=\"PROD1\" numParityErrors=\"6\" linkFailures=\"7\" hwErrors=\"5\" abortedCmds=\"8\" "
      "mediumErrors=\"9\" smartWarning=\"10\" />\n";
  struct Case {
    uint16_t version;
    bool full;
    std::string entry;
  };
  // Version 1 has positions and counters but no texts. Version 2 replaces the positions with texts
  // and adds the SMART warnings, and version 3 also puts in the device ID, in decimal: 0x20005 is
  // 2 * 65536 + 5 = 131077.
  const std::vector<Case> cases = {
      {1, false, v1},
      {2, true, texts + counters},
      {3, false, texts + " deviceID=\"131077\"" + counters},
      {0, true, ""},  // no entry layout: no entries
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    drives().errorTable = simDriveErrorTable(c.version, c.full, {someDrive(), someDrive()});
    std::string text;
    ASSERT_EQ(log(0, 4096, text).getReturn(), 0);
    EXPECT_EQ(text, startTag(0) + " version=\"" + std::to_string(c.version) + "\" tableFull=\"" +
                        (c.full ? "true" : "false") + "\">\n" + c.entry + c.entry + "</ControllerLog>\n");
  }
}

TEST_F(DriveLogsTest, EntriesAreBoundedByTheTableAndItsCount) {
  std::vector<SimDriveErrors> five(5, someDrive());
  // Header count 5, but a table of 60 bytes holds three 16-byte entries.
  drives().errorTable = simDriveErrorTable(1, false, five);
  // Cutting the bytes leaves the header's count at 5, so only the length can limit the loop. Three
  // entries take 48 bytes, and a fourth would need 64, more than the whole table.
  drives().errorTable.resize(60);
  std::string text;
  ASSERT_EQ(log(0, 4096, text).getReturn(), 0);
  size_t entries = 0;
  for (size_t at = text.find("<driveErrorEntry"); at != std::string::npos; at = text.find("<driveErrorEntry", at + 1))
    ++entries;
  EXPECT_EQ(entries, 3u);

  // A header count below what the table holds wins.
  drives().errorTable = simDriveErrorTable(2, false, five);
  // Offset 4 holds the 16-bit entry count. It is lowered to 1 while the bytes of all five entries
  // stay in place.
  setRecordU16(drives().errorTable.data(), 4, 1);
  ASSERT_EQ(log(0, 4096, text).getReturn(), 0);
  // The first and last match being at the same place rules out a second entry.
  EXPECT_EQ(text.find("<driveErrorEntry"), text.rfind("<driveErrorEntry"));

  // A table shorter than its header: no entries, no read past it.
  drives().errorTable.resize(5);
  ASSERT_EQ(log(0, 4096, text).getReturn(), 0);
  EXPECT_EQ(text.find("<driveErrorEntry"), std::string::npos);
}

TEST_F(DriveLogsTest, TheOlderTableDecodesTheDriveWordByTheHandleLayout) {
  // Makes the controller offer the older entries, which carry one packed drive word and three
  // counters.
  drives().newErrorTable = false;
  SimDriveErrors large = someDrive();
  SimDriveErrors small = someDrive();
  small.deviceWord = (2u << 7) | (1u << 4) | 3u;  // channel 2, target 3, LUN 1 in the small layout
  drives().oldErrorEntries = {simOlderDriveErrorEntry(large), simOlderDriveErrorEntry(small)};
  const std::string counters = " numParityErrors=\"6\" linkFailures=\"7\" hwErrors=\"5\"/>\n";

  std::string text;
  ASSERT_EQ(log(0, 4096, text).getReturn(), 0);
  const std::string head = startTag(0) + ">\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("<driveErrorEntry adapterID=\"0\" channelID=\"1\" deviceID=\"2\"" + counters), std::string::npos);

  // Bit 21 of the adapter's copy of the options selects the layout. Clearing it makes the same
  // stored words decode as small ones, so each half of the test looks only for the entry written
  // in its own layout.
  const uint32_t options = adapter_->rezGeneralInfo.u32(GI_SUPPORTED_OPTIONS2);
  adapter_->rezGeneralInfo.setU32(GI_SUPPORTED_OPTIONS2, options & ~(1u << 21));
  ASSERT_EQ(log(0, 4096, text).getReturn(), 0);
  // The device ID joins LUN and target: LUN 1 and target 3 give 1 * 65536 + 3 = 65539.
  EXPECT_NE(text.find("<driveErrorEntry adapterID=\"0\" channelID=\"2\" deviceID=\"65539\"" + counters),
            std::string::npos);
}

TEST_F(DriveLogsTest, DeadDrivesOfVersionZeroShowTheirBytesAndSense) {
  drives().deadDriveVersion = 0;
  SimDeadDrive sensed;
  sensed.slot = 9;
  sensed.device = 2;
  sensed.channel = 1;
  sensed.entryType = 3;
  sensed.enclosure = 8;
  sensed.seconds = 4;
  sensed.minutes = 5;
  sensed.hours = 6;
  sensed.day = 7;
  sensed.month = 8;
  sensed.year = 2024;
  sensed.vendorProduct = "ST3";
  // The log splits this word by bytes: major reason 4, sense key 3, ASC 0x11 = 17 and ASCQ 0. The
  // whole word also appears in decimal, as 67309824.
  sensed.reason = 0x04031100;
  sensed.deviceAddress = 0x1234567890ABCDEFull;
  SimDeadDrive plain = sensed;
  // With major reason 2 the three sense attributes are left out.
  plain.reason = 0x02000000;
  // The control byte is shown as "?" and the quote is escaped. Both attributes come from this one
  // field: vendorProductID shows all 16 characters with the padding as "?", while serialNumber
  // stops at the end of the text.
  plain.vendorProduct = "A\x01\"B";
  drives().deadDrives = {simDeadDriveEntry(0, sensed), simDeadDriveEntry(0, plain)};

  std::string text;
  ASSERT_EQ(log(5, 4096, text).getReturn(), 0);
  const std::string common =
      "    <deadDriveEntry adapterID=\"0\" channelID=\"1\" deviceID=\"2\" entryType=\"3\" rtcSeconds=\"4\" "
      "rtcMinutes=\"5\" rtcHours=\"6\" rtcDay=\"7\" rtcMonth=\"8\" rtcYear=\"2024\"";
  EXPECT_EQ(text, startTag(5) + " version=\"0\">\n" + common +
                      " serialNumber=\"ST3\" vendorProductID=\"ST3?????????????\" failureReasonCode=\"67309824\" "
                      "majorReasonCode=\"4\" senseKey=\"3\" senseASC=\"17\" senseASCQ=\"0\" "
                      "deviceAddress=\"1311768467294899695\"/>\n" +
                      common +
                      " serialNumber=\"A?&quot;B\" vendorProductID=\"A?&quot;B????????????\" "
                      "failureReasonCode=\"33554432\" majorReasonCode=\"2\" deviceAddress=\"1311768467294899695\"/>\n"
                      "</ControllerLog>\n");
}

TEST_F(DriveLogsTest, DeadDrivesOfVersionOneInStoredOrLocalTime) {
  SimDeadDrive d;
  d.vendor = "  ABC";
  d.serial = "";
  d.product = "P1";
  d.wwn = {1, 2, 3, 4, 5, 6, 7, 0xab};
  d.seconds = 0;
  d.minutes = 30;
  d.hours = 23;
  d.day = 31;
  // Months count from 0, so this is 31 December, chosen so that a two-hour shift carries into the
  // day, month and year.
  d.month = 11;
  d.year = 2025;
  d.reason = 5;
  drives().deadDrives = {simDeadDriveEntry(1, d)};
  auto expected = [&](const std::string& time) {
    return startTag(5) + " version=\"1\">\n    <deadDriveEntry vendorID=\"ABC   \"" + time +
           " serialNumber=\"\" productID=\"P1\" wwn=\"01020304050607ab\" failureReasonCode=\"5\"/>\n"
           "</ControllerLog>\n";
  };
  // The zone covers both calls, so the first one shows that stored time is printed unchanged even
  // when the local zone is not UTC.
  EastZone zone;
  std::string text;
  ASSERT_EQ(log(5, 4096, text).getReturn(), 0);
  EXPECT_EQ(text, expected(" rtcSeconds=\"0\" rtcMinutes=\"30\" rtcHours=\"23\" rtcDay=\"31\" rtcMonth=\"11\" "
                           "rtcYear=\"2025\""));
  ASSERT_EQ(log(5, 4096, text, 0, true).getReturn(), 0);
  // 23:30 plus two hours is 01:30 on 1 January 2026, which is month 0.
  EXPECT_EQ(text, expected(" rtcSeconds=\"0\" rtcMinutes=\"30\" rtcHours=\"1\" rtcDay=\"1\" rtcMonth=\"0\" "
                           "rtcYear=\"2026\""));
}

TEST_F(DriveLogsTest, EmptyUnknownAndFailingDeadDriveLogs) {
  std::string text;
  for (uint16_t version : {0, 1}) {
    drives().deadDriveVersion = version;
    drives().deadDrives.clear();
    ASSERT_EQ(log(5, 4096, text).getReturn(), 0);
    EXPECT_EQ(text, startTag(5) + " version=\"" + std::to_string(version) + "\">\n</ControllerLog>\n");
  }
  drives().deadDriveVersion = 7;
  ASSERT_EQ(log(5, 4096, text).getReturn(), 0);
  // An unknown version still succeeds, but its element closes itself, unlike the open and close
  // pair of a known version without entries.
  EXPECT_EQ(text, startTag(5) + " version=\"7\"/>\n");

  // More entries than a log can have: read no further than the cap allows.
  drives().deadDriveVersion = 1;
  drives().deadDrives.assign(70000, std::vector<uint8_t>(56, 0));
  Ret ret = log(5, 4096, text);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(text, "");

  // Too many entries for the buffer: nothing, -14.
  drives().deadDrives.assign(40, simDeadDriveEntry(1, SimDeadDrive{}));
  // 1024 bytes leave about 25 characters for each of the forty entries, less than the tag name and
  // its attributes need.
  ret = log(5, 1024, text);
  EXPECT_EQ(ret.getReturn(), -14);
  // On overflow the caller's size is set to 0, so no partial text is reported.
  EXPECT_EQ(size_, 0u);
  EXPECT_NE(errorLog().find("getDeadDriveLog(): version 1 - vs"), std::string::npos);
  drives().errorTable = simDriveErrorTable(1, false, std::vector<SimDriveErrors>(60, someDrive()));
  // The drive error table follows the same rule: its entries run to over 150 characters, so not
  // even ten of the sixty would fit. The function name in the message tells the two overflows
  // apart.
  EXPECT_EQ(log(0, 1024, text).getReturn(), -14);
  EXPECT_NE(errorLog().find("getDeviceLog(): vs"), std::string::npos);
}

}  // namespace
}  // namespace qeltest
