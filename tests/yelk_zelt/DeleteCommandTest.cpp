// DELETE end to end: which pools and volumes the driver is asked to delete,
// in which order, and where the command stops.
#include <string>
#include <vector>

#include "tests/yelk_zelt/ChangeCommandFixture.h"

using changetest::ChangeCommandTest;
using changetest::CommandRow;
using changetest::ObjectRequest;

namespace {

// Names the pool fast, number 1 in the full driver, which a volume uses. Two rows expect this
// text, one for ALL and one for the single pool.
constexpr const char* kDeletePoolInUseText =
    "The Virtual Pool: fast can not be deleted as it is part of a virtual volume. Please delete the relevant "
    "virtual volume and try again. \n";

// A row with the driver it starts from.
struct DeleteRow {
  std::string driver;
  CommandRow row;
};

}  // namespace

// Object numbers are list positions and the requests carry ids: pools 0, 1 and 2 have ids 11, 10
// and 12, so number order differs from id order and a mix-up would show. In the full driver ALL is
// refused without a single request, although pool 0 could be deleted, so the in-use check has to
// cover the chosen pools before the first deletion. 4294967296 would be 0 in 32 bits and must be
// refused as an argument.
TEST_F(ChangeCommandTest, DeleteChoosesMapsAndDeletesInNumberOrder) {
  const std::string full = changetest::fullDriver();
  const std::string free = changetest::driverWithoutVolumes();
  // Devices but no pools, to cover an empty list as well as a number past the end; both give the
  // same text and status 1.
  const std::string devicesOnly = std::string(changetest::kDriverInfo) + changetest::kDevices;
  const DeleteRow rows[] = {
      {full, {"ALL refused when pool 1 holds a volume", {"DELETE", "VIRTUALPOOL", "ALL"}, 2, kDeletePoolInUseText, "", {}}},
      {full, {"one pool in use", {"DELETE", "VIRTUALPOOL", "1"}, 2, kDeletePoolInUseText, "", {}}},
      {full, {"one free pool", {"DELETE", "VIRTUALPOOL", "2"}, 0, "",
       "All data in virtual pool 2 will be lost.\n", {{0x1008, 12}}}},
      {full, {"noprompt asks nothing", {"DELETE", "VIRTUALPOOL", "0", "noprompt"}, 0, "", "", {{0x1008, 11}}}},
      {free, {"all in lower case, every pool in number order", {"DELETE", "virtualpool", "all", "noprompt"}, 0, "",
       "", {{0x1008, 11}, {0x1008, 10}, {0x1008, 12}}}},
      {full, {"a number past the pools", {"DELETE", "VIRTUALPOOL", "3"}, 1, "",
       "No virtual pool found with the given number\n", {}}},
      {devicesOnly, {"no pool at all", {"DELETE", "VIRTUALPOOL", "0"}, 1, "",
       "No virtual pool found with the given number\n", {}}},
      {full, {"every volume", {"DELETE", "VIRTUALVOLUME", "ALL"}, 0, "",
       "All data in virtual volume 0 will be lost.\nAll data in virtual volume 1 will be lost.\n",
       {{0x100B, 20}, {0x100B, 21}}}},
      {full, {"one volume", {"DELETE", "VIRTUALVOLUME", "1", "noprompt"}, 0, "", "", {{0x100B, 21}}}},
      {full, {"a number past the volumes", {"DELETE", "VIRTUALVOLUME", "2"}, 1, "",
       "No virtual volume found with the given number\n", {}}},
      {free, {"no volume at all", {"DELETE", "VIRTUALVOLUME", "ALL"}, 1, "",
       "No virtual volume found with the given number\n", {}}},
      {full, {"a word after the number", {"DELETE", "VIRTUALVOLUME", "0", "extra"}, 3, "", "", {}}},
      {full, {"a number that is not one", {"DELETE", "VIRTUALVOLUME", "1,5"}, 3, "", "", {}}},
      {full, {"an empty number", {"DELETE", "VIRTUALPOOL", ""}, 3, "", "", {}}},
      {full, {"a number past 32 bits", {"DELETE", "VIRTUALPOOL", "4294967296"}, 3, "", "", {}}},
      {full, {"another object word", {"DELETE", "LOGICALDEVICE", "0"}, 3, "", "", {}}},
      {full, {"no number", {"DELETE", "VIRTUALPOOL"}, 3, "", "", {}}},
  };
  for (const DeleteRow& row : rows) checkRow(row.driver, row.row);
}

TEST_F(ChangeCommandTest, DeleteStopsAtTheFirstRefusal) {
  // The second of three pools is refused: the first stays deleted, the third
  // is never asked for.
  seed(changetest::driverWithoutVolumes() + "fault code=0x1008 kind=status value=1 mode=once object=10\n");
  yelktest::BrannetRun run = brannet({"DELETE", "VIRTUALPOOL", "ALL", "noprompt"});
  EXPECT_EQ(run.status, 1);
  expectOutput(run, "The requested action failed to execute from driver\n");
  // The refused request for id 10 is listed too, since it was sent before the driver turned it
  // down.
  EXPECT_EQ(objectRequests(), (std::vector<ObjectRequest>{{0x1008, 11}, {0x1008, 10}}));
  EXPECT_NE(errorLog().find("BRANNET DELETE ERROR: The requested action failed to execute from driver\n"),
            std::string::npos)
      << errorLog();
  EXPECT_NE(errorLog().find("** Return structure details **"), std::string::npos);

  // A volume the driver does not know any more: its own text.
  ASSERT_EQ(jovsim_reset(), 0);
  // This fault names no object, so it meets the first volume deletion sent. Status 5 has a text of
  // its own, different from the one for status 1 above.
  seed(changetest::fullDriver() + "fault code=0x100B kind=status value=5 mode=once\n");
  run = brannet({"DELETE", "VIRTUALVOLUME", "0", "noprompt"});
  EXPECT_EQ(run.status, 1);
  expectOutput(run, "The device passed for the requested action is Invalid\n");
}

// Each volume takes one line of the typed input, in number order. A declined volume is skipped and
// the next one is still asked about. The status is 0 when at least one was deleted and 2 when
// every answer was no.
TEST_F(ChangeCommandTest, DeleteAsksForEachObjectOnATerminal) {
  struct AnswerRow {
    const char* answers;
    int status;
    std::vector<ObjectRequest> requests;
  };
  const AnswerRow rows[] = {
      {"n\ny\n", 0, {{0x100B, 21}}},  // declining the first deletes only the second
      {"y\nn\n", 0, {{0x100B, 20}}},
      {"n\nn\n", 2, {}},              // every one declined
  };
  for (const AnswerRow& row : rows) {
    SCOPED_TRACE(row.answers);
    // Volumes deleted for the previous answers have to be back before the next row.
    ASSERT_EQ(jovsim_reset(), 0);
    seed(changetest::fullDriver());
    yelktest::BrannetRunOptions terminal;
    terminal.terminal = true;
    terminal.input = row.answers;
    yelktest::BrannetRun run = brannet({"DELETE", "VIRTUALVOLUME", "ALL"}, terminal);
    EXPECT_EQ(run.status, row.status);
    // Both warnings appear whatever the answers are, so declining does not end the command.
    EXPECT_EQ(run.err, "All data in virtual volume 0 will be lost.\nAll data in virtual volume 1 will be lost.\n");
    EXPECT_EQ(objectRequests(), row.requests);
  }
}
