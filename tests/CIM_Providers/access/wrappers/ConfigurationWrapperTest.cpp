// The configuration wrappers over a recording library on the simulated
// controllers: the saved document byte for byte at a standing clock, the
// playback handed through, and the clearing of a controller as the sequence
// of operations it sends.
#include <fstream>
#include <sstream>

#include "CIM_Providers/access/wrappers/ConfigurationWrappers.h"
#include "CIM_Providers/access/wrappers/DriveRelease.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "sim/ControllerSimulator.h"
#include "tests/CIM_Providers/access/wrappers/PlaybackLibrary.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"
#include "tests/CIM_Providers/access/wrappers/StandingLibraryClock.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;
using ConfigurationWrapperTest = RecordingGatewayTest;

// Tue 14 Nov 2023 22:13:20 UTC.
constexpr time_t kSavedAt = 1700000000;

// Opens the golden file in binary so that its line ends reach the comparison unchanged. The whole
// file becomes one string, and a file that cannot be opened gives an empty one.
std::string goldenHead() {
  std::ifstream file(std::string(WRAPPER_GOLDEN_DIR) + "/saved-configuration-head.txt", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(ConfigurationWrapperTest, TheSavedDocumentIsTheGoldenHeadThenTheUserConfiguration) {
  // The string starts with text in it, so a save that appended to its argument instead of
  // replacing it would fail the comparison from offset 0.
  std::string document = "left over";
  Ret ret;
  {
    // The clock stands just for this block. Its second and its 123 milliseconds are the ones
    // written in the golden head as 22:13:20.123, so both have to change together.
    StandingLibraryClock clock(kSavedAt, 123);
    ASSERT_EQ(rezifSaveConfig(document, ret), 0u);
  }
  const std::string head = goldenHead();
  // An assertion, because equality here also proves that the document is at least as long as the
  // head. The substr and compare calls below start at head.size() and would throw
  // std::out_of_range on a shorter document.
  ASSERT_EQ(document.substr(0, head.size()), head);
  char* userConfiguration = nullptr;
  // The expected tail is asked of the same library rather than kept in a file, so it follows the
  // simulated controllers. The buffer belongs to the library and goes back through freeBuffer at
  // the end.
  ASSERT_EQ(library_.getUserConfig(&userConfiguration).getReturn(), 0);
  EXPECT_EQ(document.substr(head.size()), std::string(userConfiguration));
  // Two empty tails would satisfy the comparison above. This one demands that the tail really
  // starts with an element, and prints its first 80 characters if it does not.
  EXPECT_EQ(document.compare(head.size(), 6, "<Syste"), 0) << document.substr(head.size(), 80);
  library_.freeBuffer(userConfiguration);
}

TEST_F(ConfigurationWrapperTest, WithoutALibraryTheCommentsAreStillWrittenAndTheResultIs8) {
  // From here the gateway has no library to ask. The head needs none, which is why the document
  // below is expected to equal the head with no user configuration after it.
  gateway().terminate();
  struct Case {
    unsigned milliseconds;
    const char* timeComment;
  };
  // The milliseconds are padded to three digits: 7 must appear as 007, while 123 and 999 fill the
  // field as they are.
  for (const Case& c : {Case{123, "<!-- 22:13:20.123 Kalvorin: -->\n"}, Case{7, "<!-- 22:13:20.007 Kalvorin: -->\n"},
                        Case{999, "<!-- 22:13:20.999 Kalvorin: -->\n"}}) {
    std::string document = "left over";
    Ret ret;
    StandingLibraryClock clock(kSavedAt, c.milliseconds);
    EXPECT_EQ(rezifSaveConfig(document, ret), 8u);
    std::string expected = goldenHead();
    const std::string goldenTime = "<!-- 22:13:20.123 Kalvorin: -->\n";
    // The golden head carries the time for 123 milliseconds, so that one line is swapped for the
    // case's own; for 123 the swap changes nothing. The line must stand in the golden file exactly
    // as spelled here, since replace throws when find returns npos.
    expected.replace(expected.find(goldenTime), goldenTime.size(), c.timeComment);
    EXPECT_EQ(document, expected) << c.milliseconds;
  }
}

// The rich controller: logical drives 0, 1, 7, 2 and 3 in the tree's order;
// drives 0_0_0 to 0_1_1 members (state 1), 0_1_2 a spare, 0_1_3 failed.
struct Sent {
  // One recorded call reduced to its name and address, without the controller, which sentTo checks
  // on its own. The equality lets whole sequences be compared as vectors, and the stream operator
  // below makes a mismatch readable.
  std::string operation;
  unsigned long long logicalDrive, channel, device;
  bool operator==(const Sent& o) const {
    return operation == o.operation && logicalDrive == o.logicalDrive && channel == o.channel && device == o.device;
  }
};
std::ostream& operator<<(std::ostream& out, const Sent& s) {
  return out << s.operation << "(" << s.logicalDrive << "," << s.channel << "," << s.device << ")";
}
// Stands in the address fields that an operation does not use: a logical drive's deletion has no
// channel or device, and a drive's state change has no logical drive.
constexpr unsigned long long kNo = 0x7fffffff;
const Sent kStayAwake{"setPMControllerStayAwakePeriod", kNo, kNo, kNo};
const Sent kSpinUp{"setPMControllerSpinupLimits", kNo, kNo, kNo};
Sent deletion(unsigned long long id) { return {"deleteLogicalDrive", id, kNo, kNo}; }
Sent madeReady(unsigned long long channel, unsigned long long device) { return {"setDeviceState", kNo, channel, device}; }

// Keeps the calls in the order they were sent and checks that they went to the expected
// controller. EXPECT is used because gtest's ASSERT macros cannot appear in a function that
// returns a value.
std::vector<Sent> sentTo(const RecordingLibrary& library, unsigned long long controller) {
  std::vector<Sent> sent;
  for (const RecordingLibrary::Call& call : library.calls) {
    EXPECT_EQ(call.controller, controller) << call.operation;
    // Reads of the tree are left out, so the expected lists hold commands alone and do not depend
    // on when the configuration is read again.
    if (call.operation != "getSystemConfig") sent.push_back({call.operation, call.logicalDrive, call.channel, call.device});
  }
  return sent;
}

TEST_F(ConfigurationWrapperTest, ClearingAControllerLimitsPowerDeletesEveryDriveThenReleasesTheDrives) {
  Ret ret;
  EXPECT_EQ(RezifResetConfig(0, ret), 0u);
  // The order matters: power settings first, then the logical drives in tree order, and the
  // physical drives last, once no logical drive is left on them. The spare 0_1_2 leaves through
  // deleteHotSpare, while the failed 0_1_3 is made ready like the members.
  const std::vector<Sent> expected{kStayAwake,      kSpinUp,         deletion(0),     deletion(1),
                                   deletion(7),     deletion(2),     deletion(3),     madeReady(0, 0),
                                   madeReady(0, 1), madeReady(0, 2), madeReady(1, 0), madeReady(1, 1),
                                   {"deleteHotSpare", kNo, 1, 2},     madeReady(1, 3)};
  EXPECT_EQ(sentTo(library_, 0), expected);
  EXPECT_EQ(library_.lastArguments, std::vector<long>{0});
}

TEST_F(ConfigurationWrapperTest, ADeletionOfAContainerAlreadyGoneDoesNotStopTheClearing) {
  struct Case {
    int status;
    std::vector<Sent> sent;  // every failing step answers with the status
  };
  // Statuses 11 and 17 are passed over for deletions alone. The clearing runs through all five,
  // then stops at the first drive, whose state change fails with the same status. Status 451
  // already stops it at deletion(0). The two power commands fail as well in these cases, yet do
  // not stop it.
  const std::vector<Sent> pastDeletions{kStayAwake,  kSpinUp,     deletion(0), deletion(1),
                                        deletion(7), deletion(2), deletion(3), madeReady(0, 0)};
  for (const Case& c : {Case{11, pastDeletions}, Case{17, pastDeletions},
                        Case{451, {kStayAwake, kSpinUp, deletion(0)}}}) {
    library_.calls.clear();
    library_.answer = RecordingLibrary::Answer::Failure;
    library_.failureStatus = c.status;
    Ret ret;
    // Even where the failed deletions were passed over the answer is 6, because the step that
    // ended the clearing failed, and ret keeps that step's status.
    EXPECT_EQ(RezifResetConfig(0, ret), 6u) << c.status;
    EXPECT_EQ(ret.getAPIReturn(), c.status);
    EXPECT_EQ(sentTo(library_, 0), c.sent) << c.status;
  }
}

TEST_F(ConfigurationWrapperTest, AControllerMissingBeforeOrAfterTheRebuildGives10) {
  Ret ret;
  EXPECT_EQ(RezifResetConfig(3, ret), 10u);
  EXPECT_TRUE(library_.calls.empty());

  // The hook looks at the last recorded call, so it relies on the library recording a call before
  // running the hook. The controller disappears during a deletion, and the clearing must notice
  // that before it turns to the drives.
  library_.duringCall = [this] {
    if (library_.calls.back().operation == "deleteLogicalDrive") controllers_.simulator().removeController(0);
  };
  EXPECT_EQ(RezifResetConfig(0, ret), 10u);
  EXPECT_EQ(library_.operations().back(), "deleteLogicalDrive");
  // Left in place, the hook would remove the controller again at the next deletion.
  library_.duringCall = nullptr;
  controllers_.simulator().restoreController(0);
  // The qualified name makes this a non-virtual call of the base class, past the recording
  // library's overrides. It brings the restored controller back into the tree for the checks
  // below.
  library_.StorLib::getSystemConfig();

  library_.answer = RecordingLibrary::Answer::Exception;
  EXPECT_EQ(RezifResetConfig(0, ret), 8u);
  gateway().terminate();
  EXPECT_EQ(RezifResetConfig(0, ret), 8u);
}

TEST_F(ConfigurationWrapperTest, EachDriveIsReleasedByItsStateAndRoles) {
  FilterCollection view(library_.getAdapter(0));
  view.apply("HardDrive", false);
  ASSERT_GT(view.size(), 0u);
  // This is the drive in the library's own tree, not a copy. The loop sets all five properties for
  // each case, so nothing carries over from the case before.
  HardDrive& drive = *static_cast<HardDrive*>(view.elementAt(0));
  struct Case {
    int state;
    bool jbod, solidState, ssdCapable, inSsdPool;
    DriveRelease release;
  };
  // The rows fix the precedence. States 0, 10 and 11 win over all the flags, then state 4 means a
  // hot spare. For the others the SSD pool comes before JBOD, and making ready is what remains.
  // The row {1, true, false, true, true} shows that pool membership counts just for a solid state
  // drive: without that flag the drive is released as a JBOD.
  const Case cases[] = {
      {0, true, true, true, true, DriveRelease::LeftAlone},
      {10, false, false, false, false, DriveRelease::LeftAlone},
      {11, true, false, false, false, DriveRelease::LeftAlone},
      {4, true, true, true, true, DriveRelease::HotSpareDeleted},
      {1, true, true, true, true, DriveRelease::LeftSsdCachePool},
      {1, true, true, true, false, DriveRelease::JbodDeleted},
      {1, true, false, true, true, DriveRelease::JbodDeleted},
      {1, false, true, true, false, DriveRelease::MadeReady},
      {2, false, false, false, false, DriveRelease::MadeReady},
  };
  for (const Case& c : cases) {
    drive.state = EnumPhysicalDeviceState(c.state);
    drive.jbod = c.jbod;
    drive.nonSpinning = c.solidState;
    drive.VandrellCapable = c.ssdCapable;
    drive.VandrellAssigned = c.inSsdPool;
    EXPECT_EQ(driveReleaseFor(drive), c.release) << c.state << c.jbod << c.solidState << c.ssdCapable << c.inSsdPool;
  }
}

using PlaybackTest = RecordingGatewayTestOf<PlaybackLibrary>;

TEST_F(PlaybackTest, TheTextAndOptionsReachTheLibraryAndItsAnswerIsFolded) {
  std::string text = "<System/>";
  char* pointer = &text[0];
  char logFile[] = "/var/log/playback.log";
  Ret ret;
  // The size counts the terminating null: "<System/>" has 9 characters, so 10 is passed and must
  // arrive as 10.
  EXPECT_EQ(rezifPlayConfig(&pointer, 10, EnumForceOption(2), logFile, true, ret), 0u);
  EXPECT_EQ(library_.received.text, "<System/>");
  EXPECT_EQ(library_.received.size, 10);
  EXPECT_EQ(library_.received.force, 2);
  EXPECT_EQ(library_.received.logFile, logFile);
  EXPECT_TRUE(library_.received.slotIDFlag);

  library_.refuse = true;
  // A refusal by the library is folded into 6, with the library's own -2 still readable in ret.
  // Without a library, below, the answer is 8.
  EXPECT_EQ(rezifPlayConfig(&pointer, 10, EnumForceOption(0), logFile, false, ret), 6u);
  EXPECT_EQ(ret.getReturn(), -2);

  gateway().terminate();
  EXPECT_EQ(rezifPlayConfig(&pointer, 10, EnumForceOption(0), logFile, false, ret), 8u);
}

}  // namespace
}  // namespace accesstest
