// DELETE end to end: which pools and volumes the driver is asked to delete,
// in which order, and where the command stops.
#include <string>
#include <vector>

#include "ChangeCommandFixture.h"

using changetest::ChangeCommandTest;
using changetest::ObjectRequest;

namespace {

constexpr const char* kDeletePoolInUseText =
    "The Virtual Pool: fast can not be deleted as it is part of a virtual volume. Please delete the relevant "
    "virtual volume and try again. \n";

struct DeleteRow {
  const char* name;
  std::string driver;
  std::vector<std::string> args;
  int status;
  std::string out;  // the command's own output
  std::string err;
  std::vector<ObjectRequest> requests;
};

}  // namespace

TEST_F(ChangeCommandTest, DeleteChoosesMapsAndDeletesInNumberOrder) {
  const std::string full = changetest::fullDriver();
  const std::string free = changetest::driverWithoutVolumes();
  const std::string devicesOnly = std::string(changetest::kDriverInfo) + changetest::kDevices;
  const DeleteRow rows[] = {
      {"ALL refused when pool 1 holds a volume", full, {"DELETE", "VIRTUALPOOL", "ALL"}, 2, kDeletePoolInUseText, "", {}},
      {"one pool in use", full, {"DELETE", "VIRTUALPOOL", "1"}, 2, kDeletePoolInUseText, "", {}},
      {"one free pool", full, {"DELETE", "VIRTUALPOOL", "2"}, 0, "",
       "All data in virtual pool 2 will be lost.\n", {{0x1008, 12}}},
      {"noprompt asks nothing", full, {"DELETE", "VIRTUALPOOL", "0", "noprompt"}, 0, "", "", {{0x1008, 11}}},
      {"all in lower case, every pool in number order", free, {"DELETE", "virtualpool", "all", "noprompt"}, 0, "",
       "", {{0x1008, 11}, {0x1008, 10}, {0x1008, 12}}},
      {"a number past the pools", full, {"DELETE", "VIRTUALPOOL", "3"}, 1, "",
       "No virtual pool found with the given number\n", {}},
      {"no pool at all", devicesOnly, {"DELETE", "VIRTUALPOOL", "0"}, 1, "",
       "No virtual pool found with the given number\n", {}},
      {"every volume", full, {"DELETE", "VIRTUALVOLUME", "ALL"}, 0, "",
       "All data in virtual volume 0 will be lost.\nAll data in virtual volume 1 will be lost.\n",
       {{0x100B, 20}, {0x100B, 21}}},
      {"one volume", full, {"DELETE", "VIRTUALVOLUME", "1", "noprompt"}, 0, "", "", {{0x100B, 21}}},
      {"a number past the volumes", full, {"DELETE", "VIRTUALVOLUME", "2"}, 1, "",
       "No virtual volume found with the given number\n", {}},
      {"no volume at all", free, {"DELETE", "VIRTUALVOLUME", "ALL"}, 1, "",
       "No virtual volume found with the given number\n", {}},
      {"a word after the number", full, {"DELETE", "VIRTUALVOLUME", "0", "extra"}, 3, "", "", {}},
      {"a number that is not one", full, {"DELETE", "VIRTUALVOLUME", "1,5"}, 3, "", "", {}},
      {"an empty number", full, {"DELETE", "VIRTUALPOOL", ""}, 3, "", "", {}},
      {"a number past 32 bits", full, {"DELETE", "VIRTUALPOOL", "4294967296"}, 3, "", "", {}},
      {"another object word", full, {"DELETE", "LOGICALDEVICE", "0"}, 3, "", "", {}},
      {"no number", full, {"DELETE", "VIRTUALPOOL"}, 3, "", "", {}},
  };
  for (const DeleteRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(jovsim_reset(), 0);
    seed(row.driver);
    yelktest::BrannetRun run = brannet(row.args);
    EXPECT_EQ(run.status, row.status);
    expectOutput(run, row.out);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(objectRequests(), row.requests);
  }
}

TEST_F(ChangeCommandTest, DeleteStopsAtTheFirstRefusal) {
  // The second of three pools is refused: the first stays deleted, the third
  // is never asked for.
  seed(changetest::driverWithoutVolumes() + "fault code=0x1008 kind=status value=1 mode=once object=10\n");
  yelktest::BrannetRun run = brannet({"DELETE", "VIRTUALPOOL", "ALL", "noprompt"});
  EXPECT_EQ(run.status, 1);
  expectOutput(run, "The requested action failed to execute from driver\n");
  EXPECT_EQ(objectRequests(), (std::vector<ObjectRequest>{{0x1008, 11}, {0x1008, 10}}));
  EXPECT_NE(errorLog().find("BRANNET DELETE ERROR: The requested action failed to execute from driver\n"),
            std::string::npos)
      << errorLog();
  EXPECT_NE(errorLog().find("** Return structure details **"), std::string::npos);

  // A volume the driver does not know any more: its own text.
  ASSERT_EQ(jovsim_reset(), 0);
  seed(changetest::fullDriver() + "fault code=0x100B kind=status value=5 mode=once\n");
  run = brannet({"DELETE", "VIRTUALVOLUME", "0", "noprompt"});
  EXPECT_EQ(run.status, 1);
  expectOutput(run, "The device passed for the requested action is Invalid\n");
}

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
    ASSERT_EQ(jovsim_reset(), 0);
    seed(changetest::fullDriver());
    yelktest::BrannetRunOptions terminal;
    terminal.terminal = true;
    terminal.input = row.answers;
    yelktest::BrannetRun run = brannet({"DELETE", "VIRTUALVOLUME", "ALL"}, terminal);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.err, "All data in virtual volume 0 will be lost.\nAll data in virtual volume 1 will be lost.\n");
    EXPECT_EQ(objectRequests(), row.requests);
  }
}
