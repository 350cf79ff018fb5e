// CLEARMETADATA end to end: which devices are skipped, asked about twice or
// cleared, and where the command stops.
#include <string>
#include <vector>

#include "tests/yelk_zelt/ChangeCommandFixture.h"

using changetest::ChangeCommandTest;
using changetest::CommandRow;
using changetest::ObjectRequest;

namespace {

// This text and the offline and cleared ones are expected on standard output, which is compared
// exactly, so the blank before the newline counts.
std::string clearBootableText(unsigned number) {
  return "The selected Logical Device# " + std::to_string(number) +
         " for clearing meta data is a Bootable partition in which OS may reside. Hence aborting the operation. \n";
}
std::string clearOfflineText(unsigned number) {
  return "The selected Logical Device# " + std::to_string(number) +
         " for clearing meta data is Offline now. Hence aborting the operation. \n";
}
std::string clearClearedText(unsigned number) {
  return "Started clearing metadata for Logical Device# " + std::to_string(number) + ". Please wait ... DONE.\n";
}
// Expected on standard error, with or without a terminal; with noprompt it must be absent.
std::string clearWarningText(unsigned number) {
  return "All meta data in Logical Drive " + std::to_string(number) + " will be cleared.\n";
}
// Follows the general warning on standard error when the device still carries pool metadata, as
// device 3 does with props=1.
std::string clearPoolMemberText(unsigned number) {
  return "The selected Logical Device# " + std::to_string(number) +
         " for clearing meta data is part of a Virtual Pool. \n";
}

// Bootable 0, offline 1, a good device 2 and a device 3 whose pool is gone
// but whose metadata still names one.
constexpr const char* kClearDevices =
    "device number=0 name=\"sda\" serial=\"CLR-0\" capacity=4194304 props=2 status=1\n"
    "device number=1 name=\"sdb\" serial=\"CLR-1\" capacity=4194304 props=0 status=0\n"
    "device number=2 name=\"sdc\" serial=\"CLR-2\" capacity=4194304 props=0 status=1\n"
    "device number=3 name=\"sdd\" serial=\"CLR-3\" capacity=4194304 props=1 status=1\n";

}  // namespace

// A skipped device does not fail an ALL run: devices 0 and 1 are reported, 2 and 3 are cleared,
// and the status is 0. Naming device 0 or 1 alone leaves nothing to clear, so the same skip ends
// with status 2. Without noprompt and with empty standard input, the warnings are still written
// and the clearing goes ahead.
TEST_F(ChangeCommandTest, ClearMetaDataSkipsBootableAndOfflineDevices) {
  // No pool is seeded, so the driver accepts clearing device 3 although its metadata still names
  // one.
  const std::string driver = std::string(changetest::kDriverInfo) + kClearDevices;
  const CommandRow rows[] = {
      {"ALL over bootable, offline and good devices", {"CLEARMETADATA", "ALL", "noprompt"}, 0,
       clearBootableText(0) + clearOfflineText(1) + clearClearedText(2) + clearClearedText(3), "", {{0x1025, 2}, {0x1025, 3}}},
      {"asked once, twice for a pool member", {"CLEARMETADATA", "all"}, 0,
       clearBootableText(0) + clearOfflineText(1) + clearClearedText(2) + clearClearedText(3),
       clearWarningText(2) + clearWarningText(3) + clearPoolMemberText(3), {{0x1025, 2}, {0x1025, 3}}},
      {"one bootable device", {"CLEARMETADATA", "0"}, 2, clearBootableText(0), "", {}},
      {"one offline device", {"CLEARMETADATA", "1"}, 2, clearOfflineText(1), "", {}},
      {"one good device", {"CLEARMETADATA", "2"}, 0, clearClearedText(2), clearWarningText(2), {{0x1025, 2}}},
      {"a pool member without questions", {"CLEARMETADATA", "3", "noprompt"}, 0, clearClearedText(3), "",
       {{0x1025, 3}}},
      {"no device of that number", {"CLEARMETADATA", "7"}, 2, "", "", {}},
      {"two numbers", {"CLEARMETADATA", "2", "3"}, 3, "", "", {}},
      {"not a number", {"CLEARMETADATA", "2x"}, 3, "", "", {}},
  };
  // checkRow resets and seeds the driver for each row, so a device cleared by one row is uncleared
  // again for the next. A failed assertion inside it leaves only that row.
  for (const CommandRow& row : rows) checkRow(driver, row);
}

TEST_F(ChangeCommandTest, ClearMetaDataOfAPoolMemberGoesToTheDriver) {
  // The driver keeps the metadata of a device that a pool still lists; the
  // command stops at that refusal and leaves the next device.
  seed(changetest::driverWithoutVolumes());
  // Device 1 belongs to pool "fast"; noprompt takes the command straight to the driver's refusal.
  yelktest::BrannetRun run = brannet({"CLEARMETADATA", "ALL", "noprompt"});
  EXPECT_EQ(run.status, 1);
  expectOutput(run,
               "Started clearing metadata for Logical Device# 1. Please wait ... FAILED.\n"
               "The requested action failed to execute from driver\n");
  // The refused request is in the journal too. Device 2 is missing from it, which shows that ALL
  // ended at the first failure.
  EXPECT_EQ(objectRequests(), (std::vector<ObjectRequest>{{0x1025, 1}}));
  EXPECT_NE(errorLog().find("BRANNET CLEARMETADATA ERROR: The requested action failed to execute from driver\n"),
            std::string::npos)
      << errorLog();
}

TEST_F(ChangeCommandTest, ClearMetaDataAsksAPoolMemberTwiceOnATerminal) {
  struct AnswerRow {
    // One line for each question, typed ahead; the terminal's line mode hands them over one at a
    // time.
    const char* answers;
    int status;
    std::string err;
    std::vector<ObjectRequest> requests;
  };
  const AnswerRow rows[] = {
      {"y\ny\n", 0, clearWarningText(3) + clearPoolMemberText(3), {{0x1025, 3}}},
      {"y\nn\n", 2, clearWarningText(3) + clearPoolMemberText(3), {}},  // the second answer skips it
      {"n\n", 2, clearWarningText(3), {}},
  };
  for (const AnswerRow& row : rows) {
    SCOPED_TRACE(row.answers);
    ASSERT_EQ(jovsim_reset(), 0);
    seed(std::string(changetest::kDriverInfo) + kClearDevices);
    yelktest::BrannetRunOptions terminal;
    terminal.terminal = true;
    terminal.input = row.answers;
    yelktest::BrannetRun run = brannet({"CLEARMETADATA", "3"}, terminal);
    EXPECT_EQ(run.status, row.status);
    // Standard error stays a separate pipe in terminal mode, so it shows exactly which questions
    // were asked: after "n" the pool member text must not appear.
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(objectRequests(), row.requests);
  }
}
