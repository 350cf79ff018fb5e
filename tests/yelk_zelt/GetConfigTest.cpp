// GETCONFIG as a whole run: the five group words on three driver
// configurations, with the stand-in RAID library present and absent, against
// golden texts in golden/. Set BRANNET_WRITE_GOLDEN=1 to write what a run
// prints beside a golden file (".actual") for review.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BrannetRunner.h"

namespace {

// Only the start of a seed text. Each configuration appends its devices, pools and volumes and
// ends with a "next id" line.
const char kGcInfo[] =
    "info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 chunks=0x888 "
    "levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=1\n";

// Two devices, no pools or volumes; one in use by nothing, one bootable and
// offline.
const std::string kGcDevicesOnly = std::string(kGcInfo) +
    "device number=1 name=\"sdb\" serial=\"5A0C1E01\" wwid=\"5000c5\" vendor=\"VEND\" model=\"MODEL-1\" "
    "capacity=2097152 props=0 status=1\n"
    "device number=4 name=\"sde\" serial=\"5A0C1E04\" wwid=\"5000c8\" vendor=\"VEND\" model=\"MODEL-4\" "
    "capacity=419430400 props=2 status=0\n"
    "next id=1\n";

// A Tier 0 pool over one device, a Tier 1 pool over two, a tiered volume
// over both pools, and one device left over.
const std::string kGcTiered = std::string(kGcInfo) +
    "device number=1 name=\"sdb\" serial=\"5A0C1E01\" wwid=\"5000c5\" vendor=\"SSDV\" model=\"FAST-1\" "
    "capacity=2097152 props=1 status=1\n"
    "device number=2 name=\"sdc\" serial=\"5A0C1E02\" wwid=\"5000c6\" vendor=\"HDDV\" model=\"SLOW-2\" "
    "capacity=8388608 props=1 status=1\n"
    "device number=3 name=\"sdd\" serial=\"5A0C1E03\" wwid=\"5000c7\" vendor=\"HDDV\" model=\"SLOW-3\" "
    "capacity=8388608 props=1 status=2\n"
    "device number=5 name=\"sdf\" serial=\"\" wwid=\"5000c9\" vendor=\"HDDV\" model=\"SLOW-5\" "
    "capacity=8388608 props=4 status=1\n"
    "pool id=0 name=\"Pool0\" description=\"ssd tier\" status=1 capacity=2097152 chunk=2048 level=1 flags=0\n"
    "member pool=0 serial=\"5A0C1E01\" first=2048 last=2097151 ranges=1\n"
    "pool id=1 name=\"Pool1\" description=\"hdd tier\" status=2 capacity=16777216 chunk=2048 level=3 flags=0\n"
    "member pool=1 serial=\"5A0C1E02\" first=2048 last=8388607 ranges=1\n"
    "member pool=1 serial=\"5A0C1E03\" first=2048 last=8388607 ranges=1\n"
    "volume id=0 name=\"Volume0\" description=\"tiered data\" capacity=10485760 features=0x100 maxmove=5 "
    "threshold=6 stats=7 pools=2 state=1 knob=3\n"
    "source volume=0 pool=0 maxchunks=512 used=1048576\n"
    "source volume=0 pool=1 maxchunks=4096 used=9437184\n"
    "next id=2\n";

// A cached logical drive: its internal pool over the slow device, cached by
// an SSD pool. The internal pool shows only as a member of the volume.
const std::string kGcCachedLd = std::string(kGcInfo) +
    "device number=1 name=\"sdb\" serial=\"5A0C1E01\" wwid=\"5000c5\" vendor=\"SSDV\" model=\"FAST-1\" "
    "capacity=2097152 props=1 status=1\n"
    "device number=2 name=\"sdc\" serial=\"5A0C1E02\" wwid=\"5000c6\" vendor=\"HDDV\" model=\"SLOW-2\" "
    "capacity=8388608 props=1 status=1\n"
    "pool id=0 name=\"Pool0\" description=\"ssd cache\" status=1 capacity=2097152 chunk=512 level=1 flags=0\n"
    "member pool=0 serial=\"5A0C1E01\" first=0 last=2097151 ranges=1\n"
    "pool id=1 name=\"InternalPool0\" description=\"\" status=1 capacity=8388608 chunk=2048 level=1 flags=0x10\n"
    "member pool=1 serial=\"5A0C1E02\" first=0 last=8388607 ranges=1\n"
    "volume id=0 name=\"CachedLD0\" description=\"cached sdc\" capacity=8388608 features=0x220 maxmove=0 "
    "threshold=0 stats=0 pools=2 state=1 knob=1\n"
    "source volume=0 pool=1 maxchunks=4096 used=8388608\n"
    "source volume=0 pool=0 maxchunks=1024 used=2097152\n"
    "next id=2\n";

// Stands above and below every section title; gcSections relies on this exact length to find the
// headings.
const std::string kGcRule(70, '-');
// What main prints after a command that succeeded.
const std::string kGcClosing = "\nCommand completed successfully.\n";

// Returns the expected text of a configuration; the name is the golden file's name without its
// directory and ".txt".
std::string gcGolden(const std::string& name) {
  return yelktest::readWholeFile(std::string(GETCONFIG_GOLDEN_DIR) + "/" + name + ".txt");
}

// Writing the ".actual" file neither replaces the golden file nor skips the comparison, so a
// changed output still fails until the golden file itself is updated.
void gcExpectGolden(const std::string& name, const std::string& actual) {
  const char* write = std::getenv("BRANNET_WRITE_GOLDEN");
  if (write != nullptr && std::string(write) == "1") {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // even when the comparison below fails.
    std::ofstream(std::string(GETCONFIG_GOLDEN_DIR) + "/" + name + ".actual") << actual;
  }
  EXPECT_EQ(actual, gcGolden(name)) << name;
}

// The sections of a GETCONFIG ALL text by title; each runs from its heading
// to the next heading.
std::map<std::string, std::string> gcSections(const std::string& all) {
  std::map<std::string, std::string> sections;
  // A heading is a rule, a title line and a second rule. The search matches 70 dashes before a
  // line end, so a body line ending that way would be taken for a heading too.
  const std::string heading = kGcRule + "\n";
  size_t at = all.find(heading);
  while (at != std::string::npos) {
    size_t titleEnd = all.find('\n', at + heading.size());
    std::string title = all.substr(at + heading.size(), titleEnd - at - heading.size());
    // Starts the search behind the closing rule of the current heading; otherwise that rule would
    // pass for the next section. With a heading at 0 and the title "Resources Summary", the title
    // fills 71 to 87, its line ends at 88, the closing rule takes 89 to 159 and the search starts
    // at 160.
    size_t next = all.find(heading, titleEnd + 1 + heading.size());
    // The last section has no following heading and runs to the end of the text, so anything
    // printed after the sections must be cut off before the call.
    sections[title] = all.substr(at, next == std::string::npos ? std::string::npos : next - at);
    at = next;
  }
  return sections;
}

// The text without the four lines a logical device gets from the RAID
// library.
std::string gcWithoutRaidLines(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  // True only directly after a "Logical Device Number" line. Pools and volumes may have lines with
  // the same labels, and those must stay.
  bool inRaidLines = false;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    if (line.rfind("Logical Device Number ", 0) == 0) {
      inRaidLines = true;
    } else if (inRaidLines && (line.rfind("   Name ", 0) == 0 || line.rfind("   RAID level ", 0) == 0 ||
                               line.rfind("   Controller ID ", 0) == 0 || line.rfind("   Controller Model ", 0) == 0)) {
      continue;
    } else {
      // The first line that is not one of the four ends the block, so later lines of the same
      // device are kept whatever their label.
      inRaidLines = false;
    }
    // getline drops the line end and this puts it back. A text without a final newline would gain
    // one, so callers pass whole lines.
    out += line + "\n";
  }
  return out;
}

class GetConfigTest : public yelktest::BrannetTest {
 protected:
  // Runs GETCONFIG with the given words and with the RAID library searched for in the given
  // directory. An empty directory string stands for a run without the library.
  yelktest::BrannetRun getConfig(const std::vector<std::string>& words, const std::string& libraryDirectory) {
    yelktest::BrannetRunOptions options;
    options.libraryDirectory = libraryDirectory;
    options.environment = extraEnvironment_;
    std::vector<std::string> args{"GETCONFIG"};
    args.insert(args.end(), words.begin(), words.end());
    return brannet(args, options);
  }

  // Added to the environment of each run that getConfig starts, so a test must fill it before the
  // call. Every test gets a new fixture object, so it starts empty.
  std::vector<std::pair<std::string, std::string>> extraEnvironment_;
};

TEST_F(GetConfigTest, EveryGroupOnEachConfigurationWithAndWithoutTheRaidLibrary) {
  const struct {
    const char* name;
    // Refers to the namespace-level seed strings, which outlive the test, instead of copying them.
    const std::string& seedText;
  } fixtures[] = {{"devices_only", kGcDevicesOnly}, {"tiered", kGcTiered}, {"cached_ld", kGcCachedLd}};
  // The words are in mixed case on purpose, as the command must take them in any case. DRIVER
  // covers two sections and the others one each, which makes up the five sections of ALL.
  const struct {
    const char* word;
    std::vector<std::string> sections;
  } groups[] = {{"DRIVER", {"vandrell Plus Information", "Resources Summary"}},
                {"LogicalDevice", {"Logical Device Information"}},
                {"virtualpool", {"Virtual Pool Information"}},
                {"VIRTUALVOLUME", {"Virtual Volume Information"}}};
  for (const auto& fixture : fixtures) {
    SCOPED_TRACE(fixture.name);
    seed(fixture.seedText);
    yelktest::BrannetRun all = getConfig({"ALL"}, FAKE_QEL_DIR);
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.err, "");
    gcExpectGolden(fixture.name, all.out);
    // Must come before the substr below: with a shorter output the unsigned subtraction would wrap
    // round and substr would throw instead of failing with a message.
    ASSERT_GE(all.out.size(), kGcClosing.size());
    ASSERT_EQ(all.out.substr(all.out.size() - kGcClosing.size()), kGcClosing);
    // The closing text is cut off before the split. It would otherwise stick to the last section
    // and appear twice once it is added again for each group.
    std::map<std::string, std::string> sections = gcSections(all.out.substr(0, all.out.size() - kGcClosing.size()));
    EXPECT_EQ(sections.size(), 5u);
    for (const auto& group : groups) {
      SCOPED_TRACE(group.word);
      std::string expected;
      // Operator [] gives an empty string for a title that is not there, so a missing section
      // shows up as a difference between the outputs below.
      for (const std::string& title : group.sections) expected += sections[title];
      expected += kGcClosing;
      yelktest::BrannetRun run = getConfig({group.word}, FAKE_QEL_DIR);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, expected);
      // The expected text is derived from the run with the library, so the two outputs may differ
      // in the RAID lines and in nothing else.
      EXPECT_EQ(getConfig({group.word}, FAKE_QEL_NOSYMBOL_DIR).out, gcWithoutRaidLines(expected));
    }
    // A library without the function and no library directory at all must look the same to the
    // user: status 0 and the same text without RAID lines.
    for (const char* directory : {FAKE_QEL_NOSYMBOL_DIR, ""}) {
      yelktest::BrannetRun absent = getConfig({"all"}, directory);
      EXPECT_EQ(absent.status, 0);
      EXPECT_EQ(absent.out, gcWithoutRaidLines(all.out)) << "library directory [" << directory << "]";
    }
  }
}

TEST_F(GetConfigTest, AnEmptyDriverPrintsHeadingsAndEmptySections) {
  // Only the info line and the id counter: the driver answers, but has no devices, pools or
  // volumes.
  seed(std::string(kGcInfo) + "next id=1\n");
  yelktest::BrannetRun run = getConfig({"VIRTUALVOLUME"}, FAKE_QEL_DIR);
  EXPECT_EQ(run.status, 0);
  // After the closing rule comes one empty line for the empty section, and then the closing text
  // with its own leading newline.
  EXPECT_EQ(run.out, kGcRule + "\nVirtual Volume Information\n" + kGcRule + "\n\n" + kGcClosing);
  run = getConfig({"LOGICALDEVICE"}, FAKE_QEL_DIR);
  EXPECT_EQ(run.out, kGcRule + "\nLogical Device Information\n" + kGcRule + "\n\n" + kGcClosing);
}

TEST_F(GetConfigTest, FortyDevicesOfWhichTheFirstThirtyTwoAreLookedUp) {
  std::string seedText = kGcInfo;
  for (int i = 0; i < 40; ++i) {
    char line[200];
    // The number is padded to four digits, so device 7 has the serial "5A0C0007" and all serials
    // have the same length.
    std::snprintf(line, sizeof line,
                  "device number=%d name=\"sd%d\" serial=\"5A0C%04d\" wwid=\"w\" vendor=\"V\" model=\"M\" "
                  "capacity=2097152 status=1\n",
                  i, i, i);
    seedText += line;
  }
  seed(seedText + "next id=1\n");
  const std::string calls = rooted("calls");
  extraEnvironment_ = {{"FAKE_QEL_CALLS", calls}};
  yelktest::BrannetRun run = getConfig({"LOGICALDEVICE"}, FAKE_QEL_DIR);
  EXPECT_EQ(run.status, 0);
  std::string passed = "32";
  for (int i = 0; i < 32; ++i) {
    char serial[16];
    std::snprintf(serial, sizeof serial, " 5A0C%04d", i);
    passed += serial;
  }
  // Compares the whole file, so a second lookup for devices 32 to 39 would be noticed as well as a
  // wrong first one.
  EXPECT_EQ(yelktest::readWholeFile(calls), passed + "\n");
  for (int i = 0; i < 40; ++i) {
    // The line end belongs to the search text; without it, "Number 1" would also be found in
    // "Number 10".
    std::string block = "Logical Device Number " + std::to_string(i) + "\n";
    size_t at = run.out.find(block);
    ASSERT_NE(at, std::string::npos) << i;
    // Looks at the seven characters right after the device's heading. A device that was looked up
    // starts with its RAID name, while the others start with a different label.
    bool raidLines = run.out.compare(at + block.size(), 7, "   Name") == 0;
    EXPECT_EQ(raidLines, i < 32) << i;
  }
}

TEST_F(GetConfigTest, PolicyEngineRunningAndStopped) {
  seed(kGcDevicesOnly);
  // The seed stays the same for both rounds, so the changed line can come only from the state of
  // the policy engine.
  for (bool running : {true, false}) {
    setPolicyEngineRunning(running);
    yelktest::BrannetRun run = getConfig({"DRIVER"}, "");
    // The label with its indent takes 16 characters and the padding 33, which puts the colon
    // behind 49 characters.
    std::string line = "   Policy Engine" + std::string(33, ' ') + ": " + (running ? "Running" : "Stopped") + "\n";
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
  }
}

TEST_F(GetConfigTest, DebugProgramNameTracesTheCommand) {
  seed(kGcDevicesOnly);
  yelktest::BrannetRunOptions options;
  // The options are built here because getConfig has no parameter for the program name, which is
  // what turns the trace on.
  options.programName = "brannet-debug1";
  yelktest::BrannetRun run = brannet({"GETCONFIG", "VIRTUALPOOL"}, options);
  EXPECT_EQ(run.status, 0);
  // The three trace lines are searched for as one string, so they must follow each other directly
  // and in this order, on the error stream.
  EXPECT_NE(run.err.find("GETCONFIG: arguments valid\nGETCONFIG: EXECUTING\nmode: 0x5\n"), std::string::npos)
      << run.err;
}

TEST_F(GetConfigTest, BadGroupWordsAndExtraArgumentsShowTheHelp) {
  seed(kGcDevicesOnly);
  // The usage text is taken from a refused run instead of being repeated here, so the table below
  // checks only that every refusal ends in the same usage.
  const std::string help = getConfig({"NOSUCHGROUP"}, "").out;
  const std::string firstLine = "Invalid arguments.\n";
  // Adding 1 keeps the second newline, so the usage starts with the empty line before it. If there
  // is no empty line, find gives npos, the sum wraps to 0 and the check below fails on the whole
  // text.
  const std::string usage = help.substr(help.find("\n\n") + 1);
  ASSERT_EQ(usage.substr(0, 16), "\n Usage: GETCONF") << help;
  // Each refusal names the word and what was expected, then the usage.
  const std::string groups = "expected DRIVER, LOGICALDEVICE, VIRTUALPOOL, VIRTUALVOLUME or ALL.\n";
  // With two words the second one is refused, even when both are valid groups, as in DRIVER ALL.
  // An empty word still counts as a word and is named as "".
  const struct {
    std::vector<std::string> words;
    std::string reason;
  } cases[] = {
      {{"ALL", "EXTRA"}, "GETCONFIG: \"EXTRA\" is one word too many: expected one group.\n"},
      {{"DRIVE"}, "GETCONFIG: \"DRIVE\" is not a group: " + groups},
      {{"VIRTUALPOOLS"}, "GETCONFIG: \"VIRTUALPOOLS\" is not a group: " + groups},
      {{"DRIVER", "ALL"}, "GETCONFIG: \"ALL\" is one word too many: expected one group.\n"},
      {{""}, "GETCONFIG: \"\" is not a group: " + groups},
  };
  for (const auto& c : cases) {
    yelktest::BrannetRun run = getConfig(c.words, "");
    EXPECT_EQ(run.status, 3) << c.words[0];
    EXPECT_EQ(run.out, firstLine + c.reason + usage) << c.words[0];
  }
}

}  // namespace
