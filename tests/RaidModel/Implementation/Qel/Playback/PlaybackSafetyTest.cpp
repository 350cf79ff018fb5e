// The two steps before a playback changes anything: the safety check of a
// saved configuration against the live controllers, and the slot-ID mapping
// of saved drives onto the live drives in the same enclosure slots.

#include <cstdio>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/Playback/PlaybackFixture.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackState.h"

namespace qeltest {
namespace {

// Checks a saved configuration against a live system tree built from simulated controllers. Each
// test edits the saved text, lets readBoth parse it into input_ and fetch live_ from lib_, calls
// the method under test on live_ with both trees, and compares the result and the log file with
// what is expected. The playback state behind qelPlaybackState() is shared by the whole process,
// so readBoth resets it. The log must be open before the method runs and flushed before its lines
// are read back.
class PlaybackSafetyTest : public PlaybackTest {
 protected:
  // A RAID 1 over drives 0 and 1, saved; then a fresh controller without it.
  std::string savedMirrorOnFreshController() {
    {
      // The inner scope destroys the library that created the mirror before the text is saved and
      // the controllers are replaced, so none of its objects outlives the controllers it was made
      // on.
      QelLib lib;
      createOn(liveController(lib), 1, {0, 1});
    }
    const std::string saved = savedConfig();
    useFreshController();
    return saved;
  }

  // Reads text into input_, builds live_ from the controllers and opens the
  // playback log of the live system.
  void readBoth(const std::string& text, EnumForceOption force = FORCE_NONE) {
    bytes_.assign(text.begin(), text.end());
    // The terminator sits in the buffer but is not counted: for a text of n characters bytes_
    // holds n + 1 and the parser is told n.
    bytes_.push_back('\0');
    SimpleXmlParser parser(bytes_.data(), bytes_.size() - 1);
    input_.buildChildren(parser);
    // A failed ASSERT leaves readBoth but not the calling test, and live_ then keeps its former
    // value, null on a first call.
    ASSERT_NE(nullptr, liveController(lib_));
    live_ = static_cast<QelSystem*>(lib_.getSystem());
    // Append mode keeps lines already in the file, which is why the looping tests remove it before
    // they come here.
    live_->playbackLog = std::fopen(logPath().c_str(), "a");
    // Reset first, then set the force option: the other way round the reset would wipe the option.
    qelPlaybackState() = QelPlaybackState{};
    qelPlaybackState().force = force;
  }
  // Closes the log for tests that call readBoth once and leave it open. live_ is still null if a
  // test stopped before readBoth reached it, hence the checks.
  void TearDown() override {
    if (live_ != nullptr) QelSystem::closeFileHandle(live_->playbackLog);
    if (live_ != nullptr) live_->playbackLog = nullptr;
  }

  // Drive i of the saved text dropped, or repeated as a new drive.
  static std::string withoutDrive(const std::string& text, int i) {
    size_t at = 0;
    // Finds the start of drive i, counted from 0. For i = 1 the first pass searches from 0 and
    // finds drive 0, the second searches from one character past it and finds drive 1. The text
    // must hold at least i + 1 drives.
    for (int n = 0; n <= i; ++n) at = text.find("<HardDrive ", n == 0 ? 0 : at + 1);
    const size_t end = text.find("</HardDrive>", at) + std::string("</HardDrive>").size();
    return text.substr(0, at) + text.substr(end);
  }
  static std::string withExtraDrive(const std::string& text) {
    const size_t at = text.find("<HardDrive ");
    const size_t end = text.find("</HardDrive>", at) + std::string("</HardDrive>").size();
    // The copy of the first drive gets ID 9, which none of the six drives 0 to 5 has, so the list
    // grows to seven distinct drives. The edit works on the cut-out element and leaves the
    // original as it was.
    const std::string copy = withAttribute(text.substr(at, end - at), "HardDrive", "deviceID", "9");
    return text.substr(0, end) + "\n" + copy + text.substr(end);
  }

  QelLib lib_;
  QelSystem input_;
  // Points at the system object that lib_ hands out; it is not deleted here.
  QelSystem* live_ = nullptr;
  std::vector<char> bytes_;
};

TEST_F(PlaybackSafetyTest, TheCheckNamesWhatKeepsTheSavedConfigurationFromFitting) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    std::string (*edit)(const std::string&);
    bool safe;
    const char* line;  // null: no line
  };
  const Case cases[] = {
      {"equal drive lists", [](const std::string& t) { return t; }, true, nullptr},
      {"one drive more", [](const std::string& t) { return withExtraDrive(t); }, false,
       "Unequal physical drives in Controller 0    : The physical drives from input XML varies from actual physical "
       "drives present in the system. "},
      {"one drive fewer", [](const std::string& t) { return withoutDrive(t, 5); }, false,
       "Unequal physical drives in Controller 0    : The physical drives from input XML varies from actual physical "
       "drives present in the system. "},
      {"unknown size unit", [](const std::string& t) { return withAttribute(t, "LogicalDrive", "sizeUnit", "PB"); },
       false, "Controller 0   Logical Drive 0   Error in creating logical drive due to invalid input size unit. "},
      // A size past 64 bits is refused as a size, its unit being valid.
      {"size too large for any drive",
       [](const std::string& t) { return withAttribute(t, "LogicalDrive", "size", "18446744073709551615"); }, false,
       "Controller 0   Logical Drive 0   Error in creating logical drive due to an input size too large for any "
       "drive. "},
      {"too large together",
       [](const std::string& t) {
         // Two mirrors of 600 MB over the same 1 GB drives: each fits alone.
         std::string big = withAttribute(t, "LogicalDrive", "size", "600");
         // The size is already 600 in big, so the copied element carries it too: 600 + 600 = 1200
         // MB are asked of the same drives. The copy needs a logicalDriveID of its own, 1, to
         // count as a second drive.
         const size_t at = big.find("<LogicalDrive ");
         const size_t end = big.find("</LogicalDrive>", at) + std::string("</LogicalDrive>").size();
         const std::string second = withAttribute(big.substr(at, end - at), "LogicalDrive", "logicalDriveID", "1");
         return big.substr(0, end) + "\n" + second + big.substr(end);
       },
       false, nullptr},
      {"member not on the controller",
       [](const std::string& t) { return withAttribute(withoutDrive(t, 1), "Chunk", "deviceID", "9", 1); }, false,
       nullptr},
  };
  const std::string saved = savedMirrorOnFreshController();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(logPath().c_str());
    // buildChildren adds to the same input_ object in each round, so the adapters of the previous
    // case have to go first.
    input_.DeleteAdapters(STORLIB_QEL);
    readBoth(c.edit(saved));
    EXPECT_EQ(c.safe, live_->isSafeConfig(input_, *live_));
    // The lines may still sit in the stdio buffer, while logLines() reads the file.
    std::fflush(live_->playbackLog);
    const std::vector<std::string> lines = logLines();
    // A case with a line expects exactly that line, and null expects an empty log. The
    // missing-member case is left out of the second rule: its log is not checked, just its result.
    if (c.line != nullptr) {
      EXPECT_EQ(std::vector<std::string>{c.line}, lines);
    } else if (std::string(c.name) != "member not on the controller") {
      EXPECT_TRUE(lines.empty()) << logText();
    }
    // readBoth stores a newly opened file in playbackLog without closing the old one, so the
    // handle is released before the next round.
    QelSystem::closeFileHandle(live_->playbackLog);
    live_->playbackLog = nullptr;
  }
}

// The controller is not replaced after the save, so the drive lists agree and the mirror itself is
// what stands in the way.
TEST_F(PlaybackSafetyTest, ExistingLogicalDrivesFailTheCheckFirst) {
  QelLib maker;
  createOn(liveController(maker), 1, {0, 1});
  readBoth(savedConfig());
  EXPECT_FALSE(live_->isSafeConfig(input_, *live_));
  EXPECT_TRUE(qelPlaybackState().retFlagSafeConfig);
  std::fflush(live_->playbackLog);
  EXPECT_EQ(std::vector<std::string>{"Could not apply the new configuration. There are one or more logical existing in "
                                     "the Controller 0."},
            logLines());
}

// Live drive i sits in slot 10 + i of enclosure 1; the saved drives name
// slots of their own.
class PlaybackSlotTest : public PlaybackSafetyTest {
 protected:
  // Needs live_, so it runs after readBoth. The slot follows from the device ID, not from the
  // place in the list: drive 3 goes to slot 13.
  void placeLiveDrives() {
    for (HardDrive* d : live_->getAdapter(live_->getNumAdapters() - 1)->hardDriveList) {
      d->setEnclosureID(1);
      d->setSlotID(10 + d->getAddr2().getDeviceID());
    }
  }
  static std::string inSlot(std::string text, int drive, const std::string& enclosure, const std::string& slot) {
    text = withAttribute(text, "HardDrive", "enclosureID", enclosure, drive);
    return withAttribute(text, "HardDrive", "slotID", slot, drive);
  }
  std::vector<unsigned long> inputDeviceIDs() {
    std::vector<unsigned long> ids;
    for (HardDrive* d : input_.getAdapter(0)->hardDriveList) ids.push_back(d->getAddr2().getDeviceID());
    return ids;
  }
};

// Saved drive 0 names slot 15, where live drive 5 sits, so it takes ID 5; saved drive 5 names slot
// 10 and takes ID 0. The mapping rewrites the IDs in input_, which is where they are read back.
TEST_F(PlaybackSlotTest, SavedDrivesTakeTheIDsOfTheLiveDrivesInTheirSlots) {
  std::string text = savedConfig();
  // Saved drive i was in slot 15 - i: the drives have moved.
  for (int i = 0; i < 6; ++i) text = inSlot(text, i, "1", std::to_string(15 - i));
  readBoth(text);
  placeLiveDrives();
  EXPECT_TRUE(live_->assignDeviceIDfromSlotID(input_, *live_));
  EXPECT_EQ((std::vector<unsigned long>{5, 4, 3, 2, 1, 0}), inputDeviceIDs());
  std::fflush(live_->playbackLog);
  EXPECT_TRUE(logLines().empty()) << logText();
}

TEST_F(PlaybackSlotTest, UnmatchedSlotsAreLoggedAndStopOnlyAnUnforcedPlayback) {
  struct Case {
    const char* name;
    std::string slot;
    EnumForceOption force;
    // The expected return value of the mapping: true lets the playback go on.
    bool goesOn;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"slot not present", "40", FORCE_NONE, false,
       {"The EnclosureID/SlotID specified in Input XML is not present in the current system. EnclosureID = 1  SlotID = "
        "40"}},
      {"slot not specified", "0", FORCE_NONE, false, {"The EnclosureID/SlotID is not specified in Input XML "}},
      {"slot unknown", "2147483647", FORCE_NONE, true, {}},
      {"forced", "40", FORCE_ALL, true,
       {"The EnclosureID/SlotID specified in Input XML is not present in the current system. EnclosureID = 1  SlotID = "
        "40",
        "The EnclosureID/SlotID specified in Input XML is not present in the current system. EnclosureID = 1  SlotID = "
        "40"}},
  };
  const std::string saved = savedConfig();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(logPath().c_str());
    input_.DeleteAdapters(STORLIB_QEL);
    std::string text = saved;
    // Gives all six saved drives a matching live slot first, so the change to drive 2 below leaves
    // that drive alone without a match.
    for (int i = 0; i < 6; ++i) text = inSlot(text, i, "1", std::to_string(10 + i));
    text = inSlot(text, 2, "1", c.slot);
    // A second unmatched drive shows that a forced mapping carries on after the first miss: two
    // drives, two log lines.
    if (c.force == FORCE_ALL) text = inSlot(text, 3, "1", c.slot);
    readBoth(text, c.force);
    placeLiveDrives();
    EXPECT_EQ(c.goesOn, live_->assignDeviceIDfromSlotID(input_, *live_));
    // The flag is raised in the forced case alone; the unforced misses are reported through the
    // return value and leave it down.
    EXPECT_EQ(c.force == FORCE_ALL, qelPlaybackState().retFlag);
    std::fflush(live_->playbackLog);
    EXPECT_EQ(c.lines, logLines());
    // The unmatched drive keeps its own IDs.
    if (c.goesOn) {
      EXPECT_EQ(2u, inputDeviceIDs().at(2));
    }
    QelSystem::closeFileHandle(live_->playbackLog);
    live_->playbackLog = nullptr;
  }
}

}  // namespace
}  // namespace qeltest
