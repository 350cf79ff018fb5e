// MODIFY end to end: the checks in their order, the refusals on their
// streams, and the request with every property not given sent as it is.
#include <string>
#include <vector>

#include "tests/yelk_zelt/ChangeCommandFixture.h"

using changetest::ChangeCommandTest;
using changetest::CommandRow;
using changetest::ObjectRequest;

namespace {

// The blank before the line end is part of the printed text and is compared with it.
constexpr const char* kModifyRebootNote = "Please reboot the machine in order to get Name change effected \n";
// These four lie on both sides of the limits: 31 and 63 characters are the longest accepted. One
// more would fill the 32-byte and 64-byte fields of the request and leave no room for the
// terminator.
const std::string kModifyName31(31, 'n');
const std::string kModifyName32(32, 'n');
const std::string kModifyDescription63(63, 'd');
const std::string kModifyDescription64(64, 'd');

// The driver of changetest without support for any adjustment.
std::string driverWithoutAdjustments() {
  std::string driver = changetest::fullDriver();
  // 19 is the length of the text found, 12 characters of "adjustments=" and 7 of "0x30017". If the
  // driver text no longer contains it, find gives npos and replace throws, so the change cannot
  // silently have no effect.
  driver.replace(driver.find("adjustments=0x30017"), 19, "adjustments=0x0");
  return driver;
}

}  // namespace

// Runs each row of a table on the same starting driver.
class ModifyCommandTest : public ChangeCommandTest {
 protected:
  // Hands the same driver text to every row, so a row that renames an object must not affect the
  // ones after it.
  void runRows(const std::string& driver, const std::vector<CommandRow>& rows) {
    for (const CommandRow& row : rows) checkRow(driver, row);
  }
};

// Each row gives its name, the words, the exit status, standard output, standard error and the
// requests sent. A request is a control code with the driver's id of the object, which differs
// from the number typed: pools 0, 1 and 2 have ids 11, 10 and 12.
TEST_F(ModifyCommandTest, PoolChecksComeInTheirOrder) {
  // For a name, the checks run from length and characters over a name already taken to the pool
  // number and then to its use. So pool 7 with the name "slow" is refused for the name with status
  // 2, not for the number with status 1. For a level, the one it already has is reported before
  // the pool being in use.
  runRows(changetest::fullDriver(), {
      {"new name of a free pool", {"MODIFY", "VIRTUALPOOL", "0", "NAME", "Gold0", "noprompt"}, 0, kModifyRebootNote, "",
       {{0x100E, 11}}},
      {"31 characters", {"MODIFY", "VIRTUALPOOL", "0", "NAME", kModifyName31, "noprompt"}, 0, kModifyRebootNote, "",
       {{0x100E, 11}}},
      {"one character, asked first", {"MODIFY", "VIRTUALPOOL", "2", "name", "g"}, 0, kModifyRebootNote,
       "The property will be modified for virtual pool 2.\n", {{0x100E, 12}}},
      {"32 characters", {"MODIFY", "VIRTUALPOOL", "0", "NAME", kModifyName32}, 3, "",
       "The valid size for Name is 1 to 31 characters.\n", {}},
      {"empty name", {"MODIFY", "VIRTUALPOOL", "0", "NAME", ""}, 3, "",
       "The valid size for Name is 1 to 31 characters.\n", {}},
      {"name starting with a blank", {"MODIFY", "VIRTUALPOOL", "0", "NAME", " x"}, 3, "",
       "One or more characters in Name is invalid.\n", {}},
      {"its own name", {"MODIFY", "VIRTUALPOOL", "0", "NAME", "slow"}, 2, "",
       "\nThere is already a Virtual Pool with name: slow\n", {}},
      {"another pool's name in capitals", {"MODIFY", "VIRTUALPOOL", "0", "NAME", "FAST"}, 2, "",
       "\nThere is already a Virtual Pool with name: FAST\n", {}},
      {"name taken, checked before the number", {"MODIFY", "VIRTUALPOOL", "7", "NAME", "slow"}, 2, "",
       "\nThere is already a Virtual Pool with name: slow\n", {}},
      {"number past the pools", {"MODIFY", "VIRTUALPOOL", "7", "NAME", "x"}, 1,
       "No virtual pool found with the given number\n", "", {}},
      {"name of a pool in use", {"MODIFY", "VIRTUALPOOL", "1", "NAME", "x"}, 2, "",
       "Modifying the Name of Virtual Pool - fast is not allowed, since it is already in use by existing virtual "
       "volume.\n",
       {}},
      {"level and description in any order", {"MODIFY", "VIRTUALPOOL", "0", "LEVEL", "0", "DESCRIPTION", "x",
                                              "noprompt"},
       0, "", "", {{0x100E, 11}}},
      {"level it already has", {"MODIFY", "VIRTUALPOOL", "1", "LEVEL", "0"}, 2, "",
       "The Virtual Pool is already in Level 0.\n", {}},
      {"level of a pool in use", {"MODIFY", "VIRTUALPOOL", "1", "LEVEL", "1"}, 2, "",
       "Modifying the level of Virtual Pool - fast is not allowed, since it is already in use by existing virtual "
       "volume.\n",
       {}},
      {"level 2", {"MODIFY", "VIRTUALPOOL", "0", "LEVEL", "2"}, 3, "Invalid Tier Level \n", "", {}},
      {"level not a number", {"MODIFY", "VIRTUALPOOL", "0", "LEVEL", "1.5"}, 3, "", "", {}},
      {"description of a pool in use", {"MODIFY", "VIRTUALPOOL", "1", "DESCRIPTION", "still fast", "noprompt"}, 0,
       "", "", {{0x100E, 10}}},
      {"empty description", {"MODIFY", "VIRTUALPOOL", "1", "DESCRIPTION", "", "noprompt"}, 0, "", "",
       {{0x100E, 10}}},
      {"63-character description", {"MODIFY", "VIRTUALPOOL", "1", "DESCRIPTION", kModifyDescription63, "noprompt"}, 0, "",
       "", {{0x100E, 10}}},
      {"64-character description", {"MODIFY", "VIRTUALPOOL", "1", "DESCRIPTION", kModifyDescription64}, 3, "",
       "The valid size for Description is 1 to 63 characters.\n", {}},
      {"description starting with a blank", {"MODIFY", "VIRTUALPOOL", "1", "DESCRIPTION", " x"}, 3, "",
       "One or more characters in Description is invalid.\n", {}},
      {"name given twice", {"MODIFY", "VIRTUALPOOL", "0", "NAME", "a", "NAME", "b"}, 3, "", "", {}},
      {"keyword without value", {"MODIFY", "VIRTUALPOOL", "0", "NAME", "a", "LEVEL"}, 3, "", "", {}},
      {"a volume's keyword", {"MODIFY", "VIRTUALPOOL", "0", "FFMODE", "1"}, 3, "", "", {}},
      {"no property", {"MODIFY", "VIRTUALPOOL", "0"}, 3, "", "", {}},
      {"pool number not a number", {"MODIFY", "VIRTUALPOOL", "10GB", "NAME", "x"}, 3, "", "", {}},
      {"too many words", {"MODIFY", "VIRTUALPOOL", "0", "NAME", "a", "DESCRIPTION", "b", "LEVEL", "1", "x"}, 3, "",
       "", {}},
      {"another object word", {"MODIFY", "LOGICALDEVICE", "0", "NAME", "x"}, 3, "", "", {}},
  });
}

// Unlike a pool, a volume in use can be renamed. Modes 0 and 4 lie just outside the accepted
// range, and asking for the present mode is refused with status 2 instead of being sent again.
// Volumes 0 and 1 have the driver's ids 20 and 21.
TEST_F(ModifyCommandTest, VolumeChecksComeInTheirOrder) {
  runRows(changetest::fullDriver(), {
      {"new name of a volume in use", {"MODIFY", "VIRTUALVOLUME", "0", "NAME", "renamed"}, 0, kModifyRebootNote,
       "The property will be modified for virtual volume 0.\n", {{0x100F, 20}}},
      {"another volume's name", {"MODIFY", "VIRTUALVOLUME", "0", "NAME", "CacheVol"}, 2, "",
       "\nThere is already a Virtual Volume with name: CacheVol\n", {}},
      {"new mode", {"MODIFY", "VIRTUALVOLUME", "1", "FFMODE", "3", "noprompt"}, 0, "", "", {{0x100F, 21}}},
      {"mode it already has", {"MODIFY", "VIRTUALVOLUME", "0", "FFMODE", "2"}, 2, "",
       "The Virtual Volume is already in requested Fetch/Flush mode: 2 \n", {}},
      {"mode 4", {"MODIFY", "VIRTUALVOLUME", "1", "FFMODE", "4"}, 3,
       "Invalid Fetch/Flush mode value for virtual volume \n", "", {}},
      {"mode 0", {"MODIFY", "VIRTUALVOLUME", "1", "FFMODE", "0"}, 3,
       "Invalid Fetch/Flush mode value for virtual volume \n", "", {}},
      {"a pool's keyword", {"MODIFY", "VIRTUALVOLUME", "1", "LEVEL", "0"}, 3, "", "", {}},
      {"number past the volumes", {"MODIFY", "VIRTUALVOLUME", "5", "DESCRIPTION", "d"}, 1,
       "No virtual volume found with the given number\n", "", {}},
  });
}

// Where the support check stands depends on the property. A bad name or mode is reported first,
// with status 3, while for a level the missing support comes before the value, so LEVEL 5 gives
// status 2. A description is sent without any such support.
TEST_F(ModifyCommandTest, UnsupportedAdjustmentsAreRefusedInTheirPlace) {
  runRows(driverWithoutAdjustments(), {
      {"pool name", {"MODIFY", "VIRTUALPOOL", "0", "NAME", "Gold"}, 2,
       "Modification of Pool name is not supported with the current driver version. \n", "", {}},
      {"a bad name before the driver's support", {"MODIFY", "VIRTUALPOOL", "0", "NAME", kModifyName32}, 3, "",
       "The valid size for Name is 1 to 31 characters.\n", {}},
      {"level support before its value", {"MODIFY", "VIRTUALPOOL", "0", "LEVEL", "5"}, 2,
       "Modification of Tier level is not supported with the current driver version. \n", "", {}},
      {"volume name", {"MODIFY", "VIRTUALVOLUME", "0", "NAME", "x"}, 2,
       "Modification of Volume name is not supported with the current driver version. \n", "", {}},
      {"mode value before the driver's support", {"MODIFY", "VIRTUALVOLUME", "1", "FFMODE", "4"}, 3,
       "Invalid Fetch/Flush mode value for virtual volume \n", "", {}},
      {"mode", {"MODIFY", "VIRTUALVOLUME", "1", "FFMODE", "2"}, 2,
       "Modification of Fetch/Flush mode is not supported with the current driver version. \n", "", {}},
      {"a description needs no support", {"MODIFY", "VIRTUALVOLUME", "1", "DESCRIPTION", "d", "noprompt"}, 0, "",
       "", {{0x100F, 21}}},
  });
}

// A modify request carries all properties of the object, so each one that was not given must be
// filled in from the driver's present state. Sending zeros or empty text there would change
// settings that the user did not mention.
TEST_F(ModifyCommandTest, RequestsCarryTheGivenAndTheCurrentProperties) {
  seed(changetest::fullDriver());
  ASSERT_EQ(brannet({"MODIFY", "VIRTUALPOOL", "0", "LEVEL", "0", "DESCRIPTION", "x", "noprompt"}).status, 0);
  std::vector<uint8_t> pool = lastRequestOf(0x100E);
  // Stops the test when no request was recorded, since the reads below go to fixed offsets in the
  // data.
  ASSERT_FALSE(pool.empty());
  // The text fields follow each other: the name takes 32 bytes from 0x39, the description 64 bytes
  // from 0x59, and the next field starts at 0x99.
  EXPECT_EQ(zelt::recordText(pool.data(), 0x39, 32), "slow") << "the name as it is";
  EXPECT_EQ(zelt::recordText(pool.data(), 0x59, 64), "x");
  // The user's tiers count from 0 and the driver's levels from 1, so LEVEL 0 has to arrive as 1.
  EXPECT_EQ(zelt::recordU8(pool.data(), 0x99), 1) << "Tier 0 is the driver's level 1";

  // Clears the simulated driver before it is seeded again, so the volume half does not build on
  // the pool changed above.
  ASSERT_EQ(jovsim_reset(), 0);
  seed(changetest::fullDriver());
  ASSERT_EQ(brannet({"MODIFY", "VIRTUALVOLUME", "0", "NAME", "renamed", "noprompt"}).status, 0);
  std::vector<uint8_t> volume = lastRequestOf(0x100F);
  ASSERT_FALSE(volume.empty());
  EXPECT_EQ(zelt::recordText(volume.data(), 0x39, 32), "renamed");
  EXPECT_EQ(zelt::recordText(volume.data(), 0x59, 64), "tiered");
  // 5, 6 and 7 differ from each other, so two of these settings exchanged in the request would be
  // noticed.
  EXPECT_EQ(zelt::recordU32(volume.data(), 0x99), 5u) << "move chunks";
  EXPECT_EQ(zelt::recordU32(volume.data(), 0x9D), 6u) << "move threshold";
  EXPECT_EQ(zelt::recordU32(volume.data(), 0xA1), 7u) << "statistics setting";
  EXPECT_EQ(zelt::recordU8(volume.data(), 0xA5), 2) << "the mode as it is";
}

TEST_F(ModifyCommandTest, ADriverRefusalFailsWithItsText) {
  struct RefusalRow {
    const char* name;
    std::vector<std::string> args;
    // A seed line that makes the simulated driver answer the given control code with this status.
    // It is appended to the normal driver, so the command passes its own checks and fails only
    // when the request is sent.
    std::string fault;
    std::string text;
  };
  // The texts belong to the status values: 3 reports invalid parameters and 1 a failed action. The
  // rename would print the reboot note on success, so its row also shows that a failure leaves the
  // note out.
  const RefusalRow rows[] = {
      {"volume", {"MODIFY", "VIRTUALVOLUME", "1", "DESCRIPTION", "d", "noprompt"},
       "fault code=0x100F kind=status value=3 mode=once\n", "The paramters passed for the control code is invalid"},
      {"pool", {"MODIFY", "VIRTUALPOOL", "0", "NAME", "Gold", "noprompt"},
       "fault code=0x100E kind=status value=1 mode=once\n", "The requested action failed to execute from driver"},
  };
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(jovsim_reset(), 0);
    seed(changetest::fullDriver() + row.fault);
    yelktest::BrannetRun run = brannet(row.args);
    EXPECT_EQ(run.status, 1);
    expectOutput(run, row.text + "\n");  // no reboot note
    // Only this entry is searched for, because a failed result leaves further entries after it.
    EXPECT_NE(errorLog().find("BRANNET MODIFY ERROR: " + row.text + "\n"), std::string::npos) << errorLog();
  }
}

TEST_F(ModifyCommandTest, DecliningOnATerminalSendsNothing) {
  seed(changetest::fullDriver());
  yelktest::BrannetRunOptions terminal;
  // Makes the run behave as if a user sat at a terminal, so the "n" given as input is read as the
  // answer to the question.
  terminal.terminal = true;
  terminal.input = "n\n";
  yelktest::BrannetRun run = brannet({"MODIFY", "VIRTUALPOOL", "0", "NAME", "Gold"}, terminal);
  // Declining ends with status 2, the same as a refusal, and not with 0, so a script can see that
  // nothing was changed.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "The property will be modified for virtual pool 0.\n");
  // The question is asked before the request is sent, so declining must leave no request for an
  // object at the driver.
  EXPECT_TRUE(objectRequests().empty());
}
