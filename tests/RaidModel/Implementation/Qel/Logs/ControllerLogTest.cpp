// The controller's logs in a caller's buffer: the dispatchers' refusals and
// buffer choices, the event log, the console log cut to the buffer, the
// monitor archive written to a file, and the SSD-cache statistics log.

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/RaidModel/Implementation/Qel/Logs/ControllerLogFixture.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/logs_stats/SimStatsBlock.h"

namespace qeltest {
namespace {

// Asks a controller object for its logs through the one-buffer and two-buffer forms of
// getControllerLog and compares result code, text and size. A test first sets up the simulated
// controller's firmware data or the adapter's flags, then calls log(), which passes the capacity
// in as the size and hands back text only when the result is 0. Expected openings come from
// startTag(), which can be compared exactly because the fixture's clock stands still. The sizes
// are in-out arguments throughout: capacity goes in, text length comes out.
TEST_F(QelLogTest, TheDispatchersRefuseUnknownTypesAndSmallBuffers) {
  std::string text;
  for (int type : {3, 11, 16, -1}) {
    SCOPED_TRACE(type);
    Ret ret = log(type, 4096, text);
    EXPECT_EQ(ret.getReturn(), -2);
    // A refusal carries the offending argument in its signed return, here the type itself.
    EXPECT_EQ(ret.getSignedReturn(), type);
  }
  Ret ret = log(6, 511, text);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_NE(errorLog().find("Buffer must be at least 512 bytes in size"), std::string::npos);
  // The smallest accepted capacity; the empty event log fits in it.
  EXPECT_EQ(log(6, 512, text).getReturn(), 0);

  // The two-buffer form takes no SSD-cache type, and needs one buffer.
  char xml[1024], csv[1024];
  unsigned long xmlSize = sizeof xml, csvSize = sizeof csv;
  ret = adapter_->getControllerLog(EnumLogTypeRequest(14), xml, xmlSize, csv, csvSize, false);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_EQ(ret.getSignedReturn(), 14);
  // A size of 0 means the part is not wanted, even though both pointers are valid. With neither
  // part wanted there is nothing to produce, hence -2.
  xmlSize = csvSize = 0;
  EXPECT_EQ(adapter_->getControllerLog(EnumLogTypeRequest(6), xml, xmlSize, csv, csvSize, false).getReturn(), -2);
  // An XML buffer alone goes to the one-buffer form, with its minimum.
  xmlSize = 300;
  EXPECT_EQ(adapter_->getControllerLog(EnumLogTypeRequest(6), xml, xmlSize, csv, csvSize, false).getReturn(), -2);
}

TEST_F(QelLogTest, TheEventLogRendersEachStoredEventWithItsTime) {
  std::string text;
  ASSERT_EQ(log(6, 4096, text).getReturn(), 0);
  // With no events stored, the eventlog element is still opened and closed. The whole text is
  // compared, so indentation and line ends count as well.
  EXPECT_EQ(text, startTag(6) + ">\n    <eventlog>\n    </eventlog>\n</ControllerLog>\n");

  // The two records differ only in their time, so one pair of strings describes both, and the
  // dates show that the stored order is kept.
  sim_.controller(0).spec().firmware.logs.events = {configChange(1234), configChange(5678)};
  ASSERT_EQ(log(6, 4096, text).getReturn(), 0);
  const std::string element = "\t<event eventGroupType=\"REZ_EVENT_GROUP_NONE\" eventGroupCode=\"0x0\" Date=\"";
  const std::string rest = "\" eventType=\"REZ_EM_CONFIG_CHANGE\" eventCode=\"0x4\" controllerID=\"0\"/>\n";
  EXPECT_EQ(text, startTag(6) + ">\n    <eventlog>\n    " + element + "1234" + rest + "    " + element + "5678" + rest +
                      "    </eventlog>\n</ControllerLog>\n");

  // Too little room for the text: nothing, -14.
  sim_.controller(0).spec().firmware.logs.events.assign(12, configChange(1));
  // 600 bytes pass the 512-byte minimum, but each event takes 148 characters, so twelve need 1776
  // before the enclosing tags. The event log is not shortened to fit: the call fails instead.
  Ret ret = log(6, 600, text);
  EXPECT_EQ(ret.getReturn(), -14);
  EXPECT_NE(errorLog().find("getEventLog(): vs"), std::string::npos);
}

// Unlike the event log, a console log that does not fit is shortened and still succeeds, so its
// closing tags must survive the cut.
TEST_F(QelLogTest, TheConsoleLogIsCutToTheBufferAndAlwaysClosed) {
  std::string text;
  ASSERT_EQ(log(7, 64 * 1024, text).getReturn(), 0);
  const std::string head = startTag(7) + "><![CDATA[";
  ASSERT_EQ(text.substr(0, head.size()), head);
  // The closing text is 20 characters long. Checking the length first keeps the subtraction for
  // the console part from wrapping below zero.
  ASSERT_GE(text.size(), head.size() + 20);
  EXPECT_EQ(text.substr(text.size() - 20), "]]></ControllerLog>\n");
  const std::string console = text.substr(head.size(), text.size() - head.size() - 20);
  EXPECT_FALSE(console.empty());
  for (char c : console) {
    // As an unsigned value a byte such as 0xE9 is 233, outside the printable range, and the
    // failure message shows that number even where plain char is signed.
    const unsigned char b = static_cast<unsigned char>(c);
    EXPECT_TRUE((b >= 0x20 && b < 0x80) || c == '\t' || c == '\n' || c == '\r') << int(b);
  }

  // A buffer smaller than the console text: cut, closed, within capacity - 2.
  ASSERT_GT(text.size(), 600u);
  // The whole log was just shown to be longer than 600 characters; otherwise this call could pass
  // without cutting anything.
  ASSERT_EQ(log(7, 600, text).getReturn(), 0);
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(text.size() - 20), "]]></ControllerLog>\n");
  EXPECT_LE(size_, 600u - 2);
}

TEST_F(QelLogTest, ConsoleBellsAndHighBytesBecomeBlanks) {
  SimHistoryLog& history = sim_.controller(0).spec().firmware.history;
  // The literals are split because a hex escape takes in every hex digit that follows: the "f" of
  // "fine" and the "e" of "end" would otherwise become part of the escapes.
  history.text = "boot\x07" "fine\xE9" "end\n";
  history.entries = {"boot\x07" "fine\xE9" "end"};
  std::string text;
  ASSERT_EQ(log(7, 64 * 1024, text).getReturn(), 0);
  // Each unprintable byte becomes exactly one blank, so the words stay apart and the text keeps
  // its length.
  EXPECT_NE(text.find("boot fine end"), std::string::npos);
  EXPECT_EQ(text.find('\x07'), std::string::npos);
  EXPECT_EQ(text.find('\xE9'), std::string::npos);
}

TEST_F(QelLogTest, TheMonitorArchiveGoesToAFileNamedInAnEmptyElement) {
  sim_.controller(0).spec().firmware.history.archive = "first line\nsecond line\n";
  // With this feature off, type 8 writes the monitor archive to a file, and the caller's buffer
  // receives only an element naming it.
  adapter_->setFeature(featSmartHistoryLog, 0);
  std::string text;
  ASSERT_EQ(log(8, 4096, text).getReturn(), 0);
  // The number in the file name is one above the controller ID: controller 0 writes "Controller
  // 1".
  const std::string file = root_.file("var/log/Controller 1 Monitor_log.txt");
  EXPECT_EQ(text, startTag(8) + " filename=\"" + file + "\"/>\n");
  std::ifstream in(file);
  const std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(archive.find("first line\n"), std::string::npos);
  EXPECT_NE(archive.find("second line\n"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  // lstat does not follow links, so this holds only if the name itself is a regular file.
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A link planted at the name is replaced, not written through.
  const std::string target = root_.file("tmp/elsewhere");
  // The temporary stream closes at the end of the statement, so "keep" is on disk before the log
  // is requested.
  std::ofstream(target) << "keep";
  // symlink fails if the name exists, so the first call's file has to go first.
  ASSERT_EQ(unlink(file.c_str()), 0);
  ASSERT_EQ(symlink(target.c_str(), file.c_str()), 0);
  ASSERT_EQ(log(8, 4096, text).getReturn(), 0);
  std::ifstream kept(target);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "keep");
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(QelLogTest, TheCacheLogWrapsOneOrAllDrivesOfTheStatistics) {
  std::string text;
  adapter_->StatisticDataCollectionEnabled = false;
  // Without collected statistics the answer is still 0, with a size of 0: an empty log is not a
  // failure.
  ASSERT_EQ(log(15, 64 * 1024, text).getReturn(), 0);
  EXPECT_EQ(size_, 0u);

  adapter_->StatisticDataCollectionEnabled = true;
  ASSERT_EQ(log(15, 64 * 1024, text).getReturn(), 0);
  const std::string head = startTag(15) + " deviceVendor=\"" + adapter_->deviceVendor + "\" deviceName=\"" +
                           adapter_->deviceName + "\" serialNumber=\"" + adapter_->serialNumber +
                           "\">\n<statslog>\n<controllerstats ";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("<logicaldrivestats  id=\"ALL\" >\n"), std::string::npos);
  const std::string end = "</statslog>\n</ControllerLog>\n";
  EXPECT_EQ(text.substr(text.size() - end.size()), end);

  // Type 14 reports the one logical drive given by the last argument, while type 15 above reports
  // them all under the id "ALL".
  ASSERT_EQ(log(14, 64 * 1024, text, 1).getReturn(), 0);
  EXPECT_NE(text.find("<logicaldrivestats  id=\"1\">\n"), std::string::npos);
  // An index past the drives: -2 and no text.
  EXPECT_EQ(log(14, 64 * 1024, text, 9).getReturn(), -2);
}

// What the CSV part holds depends on the XML part: next to an XML log it is only a heading line,
// and on its own it carries the statistics.
TEST_F(QelLogTest, TwoBuffersGiveTheLogAndTheStatisticsCsvByWhatIsGiven) {
  adapter_->StatisticDataCollectionEnabled = true;
  std::vector<char> xml(64 * 1024), csv(64 * 1024);
  unsigned long xmlSize = xml.size(), csvSize = csv.size();
  ASSERT_EQ(adapter_->getControllerLog(EnumLogTypeRequest(6), xml.data(), xmlSize, csv.data(), csvSize, false)
                .getReturn(),
            0);
  EXPECT_EQ(std::string(xml.data(), xmlSize).substr(0, 14), "<ControllerLog");
  EXPECT_STREQ(csv.data(), "ControllerLog \n") << "a terminated text";
  EXPECT_EQ(csvSize, 15u) << "the CSV size is its length";

  xmlSize = 0;
  // The previous call left 15 here, so the capacity must be set again.
  csvSize = csv.size();
  ASSERT_EQ(adapter_->getControllerLog(EnumLogTypeRequest(6), xml.data(), xmlSize, csv.data(), csvSize, false)
                .getReturn(),
            0);
  const std::string text(csv.data(), csvSize);
  // The row begins with controller 0 and type 9, although type 6 was requested: the CSV-only form
  // answers with the statistics log.
  const std::string head = "ControllerLog \ncontrollerID,type,time,deviceVendor,deviceName,serialNumber\n0,9,";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("\nControllerstats \n"), std::string::npos);
}

// Every type the two-buffer form may be asked for, with statistics kept and
// not: either the call fails and the caller gets nothing, or each part is a
// terminated text whose size is its length. The buffers start as the library
// facade hands them over (first byte 0) and are filled with a mark behind it,
// so a part left unterminated shows.
TEST_F(QelLogTest, EveryLogTypeHandsBackTerminatedPartsOfTheirOwnLength) {
  sim_.controller(0).spec().firmware.logs.events = {configChange(1234)};
  for (bool collecting : {true, false}) {
    adapter_->StatisticDataCollectionEnabled = collecting;
    // Types 1 to 4 and 10 are the refused ones in this range, so both sides of the accepted block
    // 5 to 9 are tried.
    for (int type = 0; type <= 10; ++type) {
      for (bool wantXml : {true, false}) {
        SCOPED_TRACE(testing::Message() << "type " << type << (collecting ? ", statistics kept" : ", none kept")
                                        << (wantXml ? ", both parts" : ", CSV part only"));
        std::vector<char> xml(64 * 1024, '#'), csv(64 * 1024, '#');
        xml[0] = csv[0] = '\0';
        unsigned long xmlSize = wantXml ? xml.size() : 0, csvSize = csv.size();
        const int answer = adapter_->getControllerLog(EnumLogTypeRequest(type), xml.data(), xmlSize, csv.data(),
                                                      csvSize, false)
                               .getReturn();
        const bool accepted = type == 0 || (type >= 5 && type <= 9);
        if (!accepted) {
          EXPECT_EQ(answer, -2);
        }
        // An accepted type may still fail, so only the other direction is checked: a success must
        // come from an accepted type.
        if (answer != 0) continue;
        EXPECT_TRUE(accepted);
        // Strictly less, because the terminator needs a byte too: a text of 65536 characters would
        // leave no room for it in this buffer.
        ASSERT_LT(csvSize, csv.size());
        EXPECT_EQ(std::strlen(csv.data()), csvSize) << "the CSV part ends with its terminator at its size";
        if (!wantXml) continue;
        ASSERT_LT(xmlSize, xml.size());
        EXPECT_EQ(std::strlen(xml.data()), xmlSize) << "the XML part ends with its terminator at its size";
      }
    }
  }
}

}  // namespace
}  // namespace qeltest
