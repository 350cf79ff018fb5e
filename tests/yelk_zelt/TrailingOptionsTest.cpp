// The end of brannet's command line: trailing options, the echo text and the
// program-name suffixes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "yelk_zelt/TrailingOptions.h"
#include "yelk_zelt/YelkGlobals.h"

namespace {

// Checks how option words are stripped off the end of a command line into global run choices, how
// the line is joined into the echo text, and which modes a program name switches on. The results
// live in globals, so the fixture resets them around every test, and the table tests clear them
// again before each row. strip() builds the echo text first, then strips, and finds the remaining
// words through the global argc2.
class TrailingOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetRunChoices(); }
  void TearDown() override { resetRunChoices(); }

  // Sets the state the tables count as default: prompting on, logs on, no user log files, both
  // modes off, empty echo text. argc2 is not reset; strip() reads it only after
  // stripTrailingOptions() has run.
  static void resetRunChoices() {
    prompt = 1;
    disableYelkLog = false;
    useUserEventLog = useUserErrorLog = false;
    userEventLog = userErrorLog = nullptr;
    YELK_DEVELOPER_MODE = YELK_DEBUG = 0;
    std::memset(cliEchoStr, 0, sizeof cliEchoStr);
  }

  // Strips the options of "brannet <words>" and answers the words left after
  // the program name; `echoed` gets what went to standard output.
  std::vector<std::string> strip(std::vector<std::string> words, std::string& echoed) {
    words.insert(words.begin(), "brannet");
    line_ = words;
    std::vector<char*> argv;
    // The pointers lead into line_ itself, so line_ must not grow or shrink while argv is in use.
    for (std::string& word : line_) argv.push_back(&word[0]);
    // Closes the list as main's argv is closed; the counts passed below come from line_ and leave
    // it out.
    argv.push_back(nullptr);
    // Has to come before stripping, because the echo option prints this text while the options are
    // being taken.
    buildEchoText(static_cast<int>(line_.size()), argv.data());
    ::testing::internal::CaptureStdout();
    stripTrailingOptions(static_cast<int>(line_.size()), argv.data());
    echoed = ::testing::internal::GetCapturedStdout();
    // argc2 counts the program name too. For "brannet GETCONFIG noprompt" it is 2, so the range
    // from 1 up to 2 holds GETCONFIG alone.
    return std::vector<std::string>(line_.begin() + 1, line_.begin() + argc2);
  }

  // A member rather than a local of strip(), so a log name that points into argv can still be read
  // after strip() has returned. The next call replaces the words.
  std::vector<std::string> line_;
};

// One command line without its program name, the words that must be left of it, and the run
// choices expected afterwards. A null log name stands for both a null pointer and a cleared use
// flag.
struct OptionCase {
  const char* name;
  std::vector<std::string> words;
  std::vector<std::string> left;
  int prompt;
  bool nologs;
  const char* eventLog;  // null: the default
  const char* errorLog;
  bool echoes;
};

TEST_F(TrailingOptionsTest, OptionsAreTakenFromTheEndOfTheLineOnly) {
  // The line is read backwards. A word after eventlog is its file name unless it is an option
  // itself, so "eventlog echo" echoes and sets no file. nologs ends the reading: in "nologs
  // noprompt" both are taken, while in "noprompt nologs" the noprompt stays an argument. With an
  // ordinary word behind it, nologs is an argument as well.
  const std::vector<OptionCase> cases = {
      {"noprompt alone after the word", {"GETCONFIG", "noprompt"}, {"GETCONFIG"}, 0, false, nullptr, nullptr, false},
      {"event log, noprompt and echo",
       {"GETCONFIG", "ALL", "eventlog", "/tmp/ev.log", "noprompt", "echo"},
       {"GETCONFIG", "ALL"}, 0, false, "/tmp/ev.log", nullptr, true},
      {"eventlog without a file", {"GETCONFIG", "ALL", "eventlog"}, {"GETCONFIG", "ALL"}, 1, false, nullptr, nullptr,
       false},
      {"letter case is ignored", {"GETCONFIG", "ALL", "NoPrompt", "ECHO"}, {"GETCONFIG", "ALL"}, 0, false, nullptr,
       nullptr, true},
      {"echo after eventlog is the option", {"GETCONFIG", "ALL", "eventlog", "echo"}, {"GETCONFIG", "ALL"}, 1, false,
       nullptr, nullptr, true},
      {"noprompt after eventlog is the option",
       {"GETCONFIG", "ALL", "eventlog", "noprompt"}, {"GETCONFIG", "ALL"}, 0, false, nullptr, nullptr, false},
      {"both logs", {"GETCONFIG", "ALL", "errorlog", "e.log", "EVENTLOG", "v.log"}, {"GETCONFIG", "ALL"}, 1, false,
       "v.log", "e.log", false},
      {"nologs last ends the line", {"GETCONFIG", "ALL", "nologs", "noprompt"}, {"GETCONFIG", "ALL"}, 0, true, nullptr,
       nullptr, false},
      {"options before nologs stay arguments",
       {"GETCONFIG", "ALL", "noprompt", "nologs"}, {"GETCONFIG", "ALL", "noprompt"}, 1, true, nullptr, nullptr, false},
      {"nologs inside the line is an argument",
       {"GETCONFIG", "nologs", "ALL"}, {"GETCONFIG", "nologs", "ALL"}, 1, false, nullptr, nullptr, false},
      {"nologs second to last is an argument",
       {"DELETE", "VIRTUALPOOL", "nologs", "3"}, {"DELETE", "VIRTUALPOOL", "nologs", "3"}, 1, false, nullptr, nullptr,
       false},
      {"only options", {"noprompt"}, {}, 0, false, nullptr, nullptr, false},
      {"nothing", {}, {}, 1, false, nullptr, nullptr, false},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetRunChoices();
    std::string echoed;
    EXPECT_EQ(strip(c.words, echoed), c.left);
    EXPECT_EQ(prompt, c.prompt);
    EXPECT_EQ(disableYelkLog, c.nologs);
    EXPECT_EQ(useUserEventLog, c.eventLog != nullptr);
    // EXPECT_STREQ takes null pointers: two nulls are equal, and a null never equals a text.
    EXPECT_STREQ(userEventLog, c.eventLog);
    EXPECT_EQ(useUserErrorLog, c.errorLog != nullptr);
    EXPECT_STREQ(userErrorLog, c.errorLog);
    // The echo shows the whole line as typed, options included.
    EXPECT_EQ(echoed, c.echoes ? std::string(cliEchoStr) + "\n" : "");
  }
}

// "b " and ten words of 100 letters with a blank each make 2 + 10 * 101 = 1012 characters. The
// eleventh word would bring 1113; it is dropped whole, not cut, and the short "x" behind it is
// dropped too.
TEST_F(TrailingOptionsTest, EchoTextStopsAtTheFirstArgumentThatDoesNotFit) {
  const std::string word(100, 'w');
  std::vector<std::string> line{"b"};
  for (int i = 0; i < 11; ++i) line.push_back(word);
  line.push_back("x");  // would fit, but comes after one that does not
  std::vector<char*> argv;
  for (std::string& w : line) argv.push_back(&w[0]);
  buildEchoText(static_cast<int>(argv.size()), argv.data());

  std::string expected = "b ";
  for (int i = 0; i < 10; ++i) expected += word + " ";
  EXPECT_EQ(std::string(cliEchoStr), expected);
  // Strictly less, which leaves room for the terminating zero.
  EXPECT_LT(expected.size(), sizeof cliEchoStr);
}

TEST_F(TrailingOptionsTest, ProgramNameSuffixesChooseDeveloperAndDebugMode) {
  struct Case {
    const char* program;
    int developer;
    int debug;
  };
  // A leading path makes no difference. "-debug" counts only with its digit, and a debug suffix
  // turns on developer mode as well. After "-devel", a following "-debug1" does not turn on debug
  // mode.
  for (const Case& c : std::vector<Case>{{"/usr/bin/brannet", 0, 0},
                                         {"brannet-devel", 1, 0},
                                         {"brannet-debug2", 1, 1},
                                         {"/opt/brannet-debug1", 1, 1},
                                         {"brannet-devel-debug1", 1, 0},
                                         {"brannet-debug", 0, 0}}) {
    SCOPED_TRACE(c.program);
    // Cleared per row, so a mode set by the row before cannot pass for a result of this one.
    YELK_DEVELOPER_MODE = YELK_DEBUG = 0;
    applyProgramNameSuffix(c.program);
    EXPECT_EQ(YELK_DEVELOPER_MODE, c.developer);
    EXPECT_EQ(YELK_DEBUG, c.debug);
  }
}

}  // namespace
