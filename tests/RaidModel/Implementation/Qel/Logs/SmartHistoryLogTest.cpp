// The monitor log of a controller with a SMART history buffer: the records
// rendered with the controller's dictionary into a CSV and a text file, the
// element that names both, and the failures that leave the files alone.
// Dictionary texts are controller data: hostile formats print as written.

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/Logs/ControllerLogFixture.h"
#include "RaidModel/Implementation/Qel/Logs/QelHistoryDictionary.h"
#include "RaidModel/Implementation/Qel/Logs/QelHistoryFormat.h"
#include "RaidModel/Implementation/Qel/Logs/QelHistoryRows.h"
#include "RaidLib/Util/TextStream/VStream.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "sim/drives/SimDriveLogRecords.h"
#include "tests/support/FileText.h"

namespace qeltest {
namespace {

// Names that hold a space are quoted and the others are not. Tests below step over this row by its
// length, so a changed name shifts their offsets.
constexpr const char* kHeader =
    "Date,Time,Microseconds,\"Log Type\",\"Module Type\",\"Module Type Desc\",\"Message ID\",Severity,"
    "\"Severity Desc\",\"Device ID\",Nexus,\"Horizontal ID\",\"Vertical ID\",Param0,Param1,Param2,Param3,Param4,"
    "Param5,Param6,Param7,Description\n";

class SmartHistoryLogTest : public QelLogTest {
 protected:
  SmartHistoryLogTest() {
    adapter_->setFeature(featSmartHistoryLog, 1);
    SimSmartHistory& h = history();
    // A format's position is its message number: in module 6, message 0 is the drive text and
    // message 1 the hostile one. Module 7 has no formats here, which the unmapped record relies
    // on.
    h.sources[0] = {SimHistoryModule{6, {"drive %d failed, code 0x%08X", "%s%n%s"}},
                    SimHistoryModule{12, {"odd module %u"}}};
    h.clockFrequency = 1000000;
    SimHistoryRecord failed;
    // At 1,000,000 ticks a second, 1,500,000 ticks are one second and 500,000 microseconds after
    // the start of 1970.
    failed.ticks = 1500000;
    failed.module = 6;
    failed.severity = 3;
    // The device format decides which of the four device columns are filled. In the expected rows,
    // 3 fills all of them, 2 leaves the vertical ID empty, 0 leaves both the horizontal and the
    // vertical ID empty, and 5 leaves all four empty.
    failed.deviceFormat = 3;
    failed.deviceID = 0x11;
    failed.nexus = 0x22;
    failed.horizontal = 0x33;
    failed.vertical = 0x44;
    // Two words are given; the expected row still shows eight, with the other six as zero.
    failed.params = {2, 0xBEEF};
    SimHistoryRecord odd;
    odd.ticks = 2000000;
    odd.module = 12;
    // Log type 3 and module 12 come out as Unknown, and severity 9 keeps its number but gets an
    // empty description.
    odd.logType = 3;
    odd.severity = 9;
    odd.deviceFormat = 2;
    odd.horizontal = 0xabc;
    odd.params = {7};
    SimHistoryRecord hostile = failed;
    hostile.message = 1;
    hostile.deviceFormat = 5;
    SimHistoryRecord unmapped = failed;
    unmapped.module = 7;
    SimHistoryRecord beyond = failed;
    // Module 6 has two formats, so message 40 finds no text. The record keeps its row with an
    // empty description, unlike the record of module 7, which disappears from both files.
    beyond.message = 40;
    beyond.deviceFormat = 0;
    // The files list the records in this order, not by time: the record at two seconds stays
    // between those at one and a half.
    h.data = simHistoryBytes({failed, odd, hostile, unmapped, beyond});
  }
  SimSmartHistory& history() { return sim_.controller(0).spec().firmware.logs.history; }
  std::string file(const char* suffix) { return root_.file(std::string("var/log/Controller 1 ") + suffix); }
  std::string contents(const char* suffix) { return testsupport::fileText(file(suffix)); }
  bool exists(const char* suffix) { return access(file(suffix).c_str(), F_OK) == 0; }
  // The complete element; the test with the short buffer cuts its expected text from the same
  // string.
  std::string element() {
    return startTag(8) + " csvFileName=\"" + file("Monitor_log.csv") + "\" textFileName=\"" +
           file("Monitor_log.txt") + "\"/>\n";
  }
};

TEST_F(SmartHistoryLogTest, RecordsGoToBothFilesWithTheirDictionaryTexts) {
  std::string text;
  ASSERT_EQ(log(8, 4096, text).getReturn(), 0);
  EXPECT_EQ(text, element());

  const std::string params = "0x00000002,0x0000BEEF,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,";
  // Five records give four rows, since the unmapped one is missing. The hostile format appears as
  // written because it is refused as a whole, not filled in part.
  EXPECT_EQ(contents("Monitor_log.csv"),
            std::string(kHeader) +
                "01/01/70,00:00:01,500000,Firmware,6,Container,0,3,Error,00000011,00000022,33,00000044," + params +
                "drive 2 failed, code 0x0000BEEF\n"
                "01/01/70,00:00:02,000000,Unknown,12,Unknown,0,9,,00000000,00000000,abc,," +
                "0x00000007,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000," +
                "odd module 7\n" + "01/01/70,00:00:01,500000,Firmware,6,Container,1,3,Error,,,,," + params +
                "%s%n%s\n" + "01/01/70,00:00:01,500000,Firmware,6,Container,40,3,Error,00000011,00000022,,," +
                params + "\n");
  EXPECT_EQ(contents("Monitor_log.txt"),
            "01/01/70 00:00:01.500000: drive 2 failed, code 0x0000BEEF\n"
            "01/01/70 00:00:02.000000: odd module 7\n"
            "01/01/70 00:00:01.500000: %s%n%s\n"
            "01/01/70 00:00:01.500000: \n");
  // Pins the literal 221 that the row tests further down use as the offset of the first record.
  EXPECT_EQ(std::string(kHeader).size(), 221u);
}

TEST_F(SmartHistoryLogTest, AnUnknownClockShowsTheTicks) {
  history().clockFrequency = 0;
  std::string text;
  ASSERT_EQ(log(8, 4096, text).getReturn(), 0);
  const std::string csv = contents("Monitor_log.csv");
  // Without a clock the date and microseconds stay empty and the time column takes the ticks as 16
  // hex digits: 0x16e360 is 1,500,000.
  EXPECT_EQ(csv.substr(std::string(kHeader).size(), 22), ",000000000016e360,,Fir");
  EXPECT_EQ(contents("Monitor_log.txt").substr(0, 18), "000000000016e360: ");
}

TEST_F(SmartHistoryLogTest, AnotherFormatVersionLeavesBothFilesEmpty) {
  history().formatVersion = 2;
  std::string text;
  ASSERT_EQ(log(8, 4096, text).getReturn(), 0);
  EXPECT_EQ(text, element());
  // Checked apart from the contents, so that an empty file is told from an absent one. Not even
  // the header row is written for this version, yet the call succeeds.
  EXPECT_TRUE(exists("Monitor_log.csv"));
  EXPECT_EQ(contents("Monitor_log.csv"), "");
  EXPECT_EQ(contents("Monitor_log.txt"), "");
}

TEST_F(SmartHistoryLogTest, FailuresLeaveTheFilesAlone) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int apiCode;
  };
  // Each case adds its fault to the ones before.
  const std::vector<Case> cases = {
      {"no data", [&] { history().logFound = false; }, 684},
      {"no modules", [&] { history().sources[0].clear(); }, 682},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    std::string text;
    Ret ret = log(8, 4096, text);
    EXPECT_EQ(ret.getReturn(), -5);
    // In the second case the data is still missing too, so getting 682 and not 684 shows that the
    // dictionary failure is the one reported when both apply.
    EXPECT_EQ(ret.getAPIReturn(), c.apiCode);
    EXPECT_FALSE(exists("Monitor_log.csv"));
    EXPECT_FALSE(exists("Monitor_log.txt"));
    EXPECT_TRUE(StorLibKept<QelHistoryDictionary>::Use(qelDictionary).get()->modules.empty()) << "the dictionary lives for the request only";
  }
  // The status in the log text, 681, is a different number from the API code 682 of the same
  // failure.
  EXPECT_NE(errorLog().find("Could not retrieve any dictionary from firmware rezStatus=681"), std::string::npos);
}

TEST_F(SmartHistoryLogTest, AnElementWithoutRoomIsForcedIntoTheLastBytes) {
  // The filler is not zero, so the NUL checked at the end must have been written by the call.
  std::vector<char> small(100, 'x');
  VStream stream(small.data(), small.size());
  unsigned long size = 0;
  ASSERT_EQ(adapter_->getSmartHistoryLog(&stream, &size).getReturn(), 0);
  // The last five bytes are given up for the closing: 95 bytes of the element plus the three of
  // the forced ending make 98, and the NUL follows at index 98.
  EXPECT_EQ(size, 100u - 5 + 3);
  EXPECT_EQ(std::string(small.data(), size), element().substr(0, 95) + "/>\n");
  EXPECT_EQ(small[size], '\0');
}

// Dictionary entries through the formatter: what it takes renders as the
// host's printf would; anything else comes back as written.
TEST(HistoryFormatTest, TakesOnlyIntegerConversionsOfEightWords) {
  const uint32_t params[kQelHistoryParams] = {42, 0xFFFFFFFEu, 255, 'A', 0, 7, 8, 9};
  struct Rendered {
    const char* format;
    const char* expected;
  };
  // Every row starts again at the first word. The same 0xFFFFFFFE reads as -2 under %i and 254
  // under %hhu, and a zero under %.0d prints nothing but still uses up its word, so the
  // conversions after it get 7, 8 and 9.
  const std::vector<Rendered> rendered = {
      {"plain text", "plain text"},
      {"100%% sure", "100% sure"},
      {"%d,%i,%u,%c", "42,-2,255,A"},
      {"%x %X %o", "2a FFFFFFFE 377"},
      {"[%5d|%-5d|%05u|%-3c]", "[   42|-2   |00255|A  ]"},
      {"%+d % d %.4u %+.3i", "+42 -2 0255 +065"},
      {"%#x %#o %#X %#x", "0x2a 037777777776 0XFF 0x41"},
      {"%hd %hhu %lx %hx", "42 254 ff 41"},
      {"%d%d%d%d[%.0d]%d%d%d", "42-225565[]789"},
      {"%08.3d|%-+6d|%#.0o", "     042|-2    |0377"},
  };
  for (const Rendered& r : rendered) {
    SCOPED_TRACE(r.format);
    EXPECT_EQ(qelFormatHistoryMessage(r.format, 80, params), r.expected);
  }
  // One conversion that is not taken returns the whole text unchanged. The row of nine %d fails
  // because there are eight words; %lld fails although %lx is taken.
  const std::vector<const char*> raw = {
      "%s%n", "%d %d %d %d %d %d %d %d %d", "%*d", "%lld", "%5%", "ends in %", "%999d", "%.300x", "%f", "%p",
  };
  for (const char* format : raw) {
    SCOPED_TRACE(format);
    EXPECT_EQ(qelFormatHistoryMessage(format, 80, params), format);
  }
  // An entry that fills its 80 bytes without a NUL stops at its end.
  const std::string full(100, 'x');
  EXPECT_EQ(qelFormatHistoryMessage(full.data(), 80, params), std::string(80, 'x'));
}

// A record cut by the data's end reads zeros past it; a module the
// dictionary does not map is left out of both files.
TEST(HistoryRowsTest, CutRecordsAndUnmappedModules) {
  QelHistoryDictionary dictionary;
  const std::string format = "p0=%u";
  std::vector<unsigned char> entry(kQelDictionaryEntrySize, 0);
  memcpy(entry.data(), format.data(), format.size());
  // Room for exactly one entry, which is all the mapping below adds.
  dictionary.entries.assign(kQelDictionaryEntrySize, 0);
  ASSERT_TRUE(dictionary.addModule(0, 0, entry.data(), 1));
  EXPECT_FALSE(dictionary.addModule(0, 0, entry.data(), 1)) << "the first mapping stays";
  std::vector<uint8_t> data = simHistoryBytes({SimHistoryRecord{}, SimHistoryRecord{}});
  // Records are 64 bytes long and their parameters begin at byte 32, so this sets Param0 of the
  // first record.
  setRecordU32(data.data(), 32, 5);
  data[64 + 11] = 3;  // a module without formats
  // Forty bytes keep the first two parameter words of the first record and drop the rest, so
  // Param0 must still read 5.
  const std::vector<uint8_t> cut(data.begin(), data.begin() + 40);
  EXPECT_EQ(qelHistoryText(dictionary, 1, cut.data(), cut.size(), 0), "0000000000000000: p0=5\n");
  EXPECT_EQ(qelHistoryText(dictionary, 1, data.data(), data.size(), 0), "0000000000000000: p0=5\n");
  // A time past the calendar: the time columns stay empty, the text shows
  // the ticks.
  setRecordU64(data.data(), 0, ~0ull);
  EXPECT_EQ(qelHistoryText(dictionary, 1, data.data(), 64, 1), "ffffffffffffffff: p0=5\n");
  // Column 221 is the first byte after the header. Three empty columns lead to the log type,
  // whereas an unknown clock puts the ticks into the time column.
  EXPECT_EQ(qelHistoryCsv(dictionary, 1, data.data(), 64, 1).substr(221, 4), ",,,F");
}

}  // namespace
}  // namespace qeltest
