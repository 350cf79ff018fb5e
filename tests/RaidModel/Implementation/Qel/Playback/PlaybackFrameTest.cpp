// The frame of a playback: the entry's failures, the controller settings
// and version lines, the force option against failures at a setting, a
// logical drive and a drive, the NCQ result and the flags of a second
// playback.

#include <dirent.h>

#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/Playback/PlaybackFixture.h"

namespace qeltest {
namespace {



// Counts the entries of /proc/self/fd, which include "." and ".." and the descriptor opendir
// itself holds. The number therefore means something only next to another call's: the extras are
// the same in both and cancel out. If the directory cannot be opened the count is 0.
size_t openDescriptors() {
  size_t n = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) ++n;
    ::closedir(dir);
  }
  return n;
}

// Compares whole lines, so a trailing blank or a different full stop in the log makes the match
// fail.
bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

class PlaybackFrameTest : public PlaybackTest {};

TEST_F(PlaybackFrameTest, TheEntryRefusesWhatItCannotPlay) {
  struct Case {
    const char* name;
    // False sends the log to a file under "missing", so that opening it fails.
    bool logOpens;
    // True passes null in place of the pointer to the text pointer, not a pointer to a null text.
    bool nullText;
    const char* text;
    int code;
    // The whole expected playback log, in order. It stays empty for the unopenable log, since
    // nothing is written at logPath() then.
    std::vector<std::string> lines;
  };
  // The byte numbers count from 0: "<System>" takes bytes 0-7, "<Controller " 8-19 and
  // "controllerID=" 20-32, so the unquoted 0 is byte 33. The three bytes of the mark shift it to
  // 36. Two blanks before the mark put the mark itself at byte 2.
  const Case cases[] = {
      {"unopenable log", false, false, "<System/>", -3, {}},
      {"no text", true, true, nullptr, -2, {"NULL Input XML file."}},
      {"malformed text", true, false, "<System><Controller controllerID=0></Controller></System>", -13,
       {"The input XML is not a whole configuration: the value of attribute controllerID of <Controller> is not "
        "quoted (byte 33); no controller was changed. ",
        "Exception Captured. "}},
      // After a byte-order mark the byte is still counted from the file's start.
      {"malformed text after a byte-order mark", true, false,
       "\xEF\xBB\xBF<System><Controller controllerID=0></Controller></System>", -13,
       {"The input XML is not a whole configuration: the value of attribute controllerID of <Controller> is not "
        "quoted (byte 36); no controller was changed. ",
        "Exception Captured. "}},
      {"a byte-order mark alone", true, false, "\xEF\xBB\xBF", -13,
       {"The input XML is not a whole configuration: the text holds no element (byte 3); no controller was changed. ",
        "Exception Captured. "}},
      // A mark anywhere else is text before the first element.
      {"a byte-order mark after blanks", true, false, "  \xEF\xBB\xBF<System/>", -13,
       {"The input XML is not a whole configuration: text before the first element (byte 2); no controller was "
        "changed. ",
        "Exception Captured. "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(logPath().c_str());
    // Taken before the library object exists and compared while it still lives, so a descriptor
    // that either the object or the playback keeps open shows up as a difference.
    const size_t descriptors = openDescriptors();
    QelLib lib;
    // A std::string must not be built from a null pointer, so the null case gets an empty text and
    // a size of 0. The copy also gives playConfig the writable buffer its char pointer needs, and
    // has to outlive the call.
    std::string text = c.text != nullptr ? c.text : "";
    char* xml = &text[0];
    std::string path = c.logOpens ? logPath() : root_.file("missing/playback.log");
    const Ret ret = lib.playConfig(c.nullText ? nullptr : &xml, static_cast<long>(text.size()), FORCE_NONE, &path[0],
                                   false);
    EXPECT_EQ(c.code, ret.getReturn());
    EXPECT_EQ(c.lines, logLines());
    EXPECT_EQ(descriptors, openDescriptors()) << "every log handle is closed";
  }
  // The loop removes only the playback log, so these searches run once, after all cases, and do
  // not tell which case wrote the entry.
  EXPECT_NE(std::string::npos, errorLog().find("*** Bad Parameter: pXmlIN==NULL, paramValue=0 ***"));
  EXPECT_NE(std::string::npos, errorLog().find("*** Exception Caught ***"));
}

// A saved file that an editor gave a UTF-8 byte-order mark plays as the
// same file without it.
TEST_F(PlaybackFrameTest, ASavedFileWithAByteOrderMarkPlaysAsWithout) {
  const std::string saved = savedConfig();
  EXPECT_EQ(0, play(saved, FORCE_NONE).getReturn()) << logText();
  const std::vector<std::string> plain = logLines();
  // Without this the second reading could also hold the first playback's lines.
  std::remove(logPath().c_str());
  EXPECT_EQ(0, play("\xEF\xBB\xBF" + saved, FORCE_NONE).getReturn()) << logText();
  EXPECT_EQ(plain, logLines());
}

TEST_F(PlaybackFrameTest, EqualSettingsWriteOnlyTheSameValueLinesAndTheAlwaysRows) {
  const std::string saved = savedConfig();
  EXPECT_EQ(0, play(saved, FORCE_NONE).getReturn()) << logText() << errorLog();
  // An empty log would pass this loop unnoticed; the two line checks after it rule that out.
  for (const std::string& line : logLines()) {
    const bool expected = line.find("is same as in the input XML") != std::string::npos ||
                          line.find("copy back") != std::string::npos ||
                          line.find("Data Scrubbing rate") != std::string::npos;
    EXPECT_TRUE(expected) << line;
  }
  EXPECT_TRUE(hasLine(logLines(), "Controller 0   Controller Functional Mode is same as in the input XML."));
  EXPECT_TRUE(hasLine(logLines(), "Controller 0   Automatic failover Value is same as in the input XML."));
}

TEST_F(PlaybackFrameTest, AVersionMismatchIsLoggedAndChangesNothing) {
  const std::string saved = savedConfig();
  // Read from the saved text, so the expected message does not depend on which version the
  // simulated controller reports.
  const std::string current = attribute(saved, "Controller", "biosVersion");
  EXPECT_EQ(0, play(withAttribute(saved, "Controller", "biosVersion", "9.9.9"), FORCE_NONE).getReturn()) << logText();
  // The mismatch has to be the very first line, ahead of those for the settings; at() throws if
  // the log is empty.
  EXPECT_EQ("Controller 0   bios version mismatch. Current bios version :  " + current +
                "  XML bios version :  9.9.9 ",
            logLines().at(0));
}

TEST_F(PlaybackFrameTest, AnNcqChangeGivesItsOwnResultAndTheNextPlaybackStartsClear) {
  // Has to come before the save, so that the saved text already shows NCQ as supported.
  announceNcq();
  const std::string saved = savedConfig();
  ASSERT_EQ("true", attribute(saved, "Controller", "sataNCQSupported"));
  // The test flips whichever state the controller starts in, so that the playback has a real
  // change to make.
  const bool on = attribute(saved, "Controller", "sataNCQEnabled") == "true";
  const std::string changed = withAttribute(saved, "Controller", "sataNCQEnabled", on ? "false" : "true");
  // A successful NCQ change is reported as -200 rather than 0.
  EXPECT_EQ(-200, play(changed, FORCE_NONE).getReturn()) << logText();
  EXPECT_TRUE(hasLine(logLines(), "Controller 0   NCQ state has been applied successfully.")) << logText();
  EXPECT_EQ(on ? "false" : "true", attribute(savedConfig(), "Controller", "sataNCQEnabled"));
  // Now equal: the same-value line, and no flag left over from before.
  std::remove(logPath().c_str());
  // The same text again: the controller now holds its value, so a flag kept from the first
  // playback would show as another -200.
  EXPECT_EQ(0, play(changed, FORCE_NONE).getReturn()) << logText();
  EXPECT_TRUE(hasLine(logLines(), "Controller 0   NCQ state is same as in the input XML.")) << logText();
}

// The dirty-page threshold and the SSD-cache background check play back on
// a controller of the third SSD-cache generation when the saved controller
// carries them; an older text without them restores neither and says so.
TEST_F(PlaybackFrameTest, TheThresholdAndBackgroundCheckPlayBackOnlyWhenSaved) {
  constexpr uint32_t kSsdCacheGeneration3 = 1u << 17;
  // Or-ing the bit in keeps the other options of that word. It must be set before the save, or the
  // saved controller would not carry the two attributes.
  controller().locked(
      [&] { controller().controller(0).spec().firmware.supplementWords[kOptions3Offset] |= kSsdCacheGeneration3; });
  const std::string saved = savedConfig();
  // If either attribute were absent, removing it below would change nothing and the older text
  // would not be tested.
  ASSERT_NE("", attribute(saved, "Controller", "vandrellBgCheckEnabled")) << saved;
  ASSERT_NE("", attribute(saved, "Controller", "dirtyPageThresholdValue")) << saved;

  EXPECT_EQ(0, play(saved, FORCE_NONE).getReturn()) << logText();
  // The log spells "Threshhold" here but "Threshold" in the not-restored line; both are compared
  // letter by letter.
  EXPECT_TRUE(hasLine(logLines(), "Controller 0   Dirty Page Threshhold Value is same as in the input XML.")) << logText();
  EXPECT_TRUE(hasLine(logLines(), "Controller 0   VandrellBgCheckEnabled Value is same as in the input XML.")) << logText();

  std::remove(logPath().c_str());
  // The pattern takes the blank before each attribute and stops at its closing quote, so the
  // neighbouring attributes stay intact.
  const std::string older = testsupport::replaceMatches(
      saved, " (dirtyPageThresholdValue|vandrellBgCheckEnabled)=\"[^\"]*\"", "");
  // Missing attributes are logged but are no failure: the result is still 0 without any force.
  EXPECT_EQ(0, play(older, FORCE_NONE).getReturn()) << logText();
  EXPECT_TRUE(hasLine(logLines(),
                      "Controller 0   Dirty Page Threshold Value is not in the input XML and was not restored."))
      << logText();
  EXPECT_TRUE(hasLine(logLines(),
                      "Controller 0   VandrellBgCheckEnabled Value is not in the input XML and was not restored."))
      << logText();
}

}  // namespace
}  // namespace qeltest
