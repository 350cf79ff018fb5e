// GETSTATS and RESETSTATS end to end: the statistics blocks of the chosen
// volumes, the reset requests, and where a refused read stops the command.
#include <string>
#include <vector>

#include "tests/yelk_zelt/ChangeCommandFixture.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"

using changetest::ChangeCommandTest;
using changetest::ObjectRequest;

namespace {

// Runs the statistics commands against a simulated driver and compares exit status, both outputs
// and the requests that reached the driver. The helpers put the expected text together, and a
// table of command rows adds fault lines to the driver's text to have a chosen request refused.
// Volume numbers 0 and 1 on the command line appear as objects 20 and 21 in the requests, with
// code 0x1017 for a read and 0x1031 for a reset. Two further tests look at the error log and at a
// newly created volume.
constexpr const char* kExpectedStatsHeading =
    "\n--------------------------------------------------------\n"
    "Virtual Volume Statistics \n"
    "--------------------------------------------------------\n";

// One labelled line: three blanks, the label in a 46-character column, ": ".
std::string expectedStatsLine(const std::string& label, const std::string& value) {
  // Does not use the printers' own label code, so a change to the column there shows up as a
  // difference here.
  std::string line = "   " + label;
  line.resize(49, ' ');
  return line + ": " + value + "\n";
}

// A volume's block; `io` are its six I/O counters from the read count on.
std::string expectedStatsBlock(unsigned number, const std::string& ssd, const std::string& hdd,
                       const std::vector<std::string>& io, const std::string& chunkSize, const std::string& total) {
  // The extra SSD chunks are fixed at 0, so a volume that has some needs another helper. The io
  // list must hold at least six texts, as the indexes are not checked.
  return "\nVirtual Volume Number " + std::to_string(number) + " \n" + expectedStatsLine("Total SSD Chunks", ssd) +
         expectedStatsLine("Extra SSD Chunks", "0") + expectedStatsLine("Total HDD Chunks", hdd) + expectedStatsLine("Read IO count", io[0]) +
         expectedStatsLine("Write IO count", io[1]) + expectedStatsLine("Sequential IO Count", io[2]) +
         expectedStatsLine("Random IO Count", io[3]) + expectedStatsLine("SSD RIO Count", io[4]) + expectedStatsLine("SSD WIO count", io[5]) +
         expectedStatsLine("VD chunk size", chunkSize) + expectedStatsLine("VD total chunks", total) + "\n";
}

// The seeded counters of volumes 0 and 1 (changetest's driver).
std::string seededStatsBlock(unsigned number) {
  // Any number other than 0 gets the block of volume 1. The I/O counters differ between the
  // volumes and within each block, so mixed-up volumes or lines are noticed.
  return number == 0 ? expectedStatsBlock(0, "512", "0", {"11", "12", "13", "14", "15", "16"}, "1 MB", "512")
                     : expectedStatsBlock(1, "512", "0", {"21", "22", "23", "24", "25", "26"}, "1 MB", "512");
}

// A command row with the driver's fault lines after its command line.
struct StatsRow {
  const char* name;
  std::vector<std::string> args;
  // Appended to the driver's text as it is, so every fault needs its own line end; empty means
  // that nothing is refused.
  std::string faults;
  // 0 for success, 1 for a refused request or a volume number that does not exist, 3 for a command
  // line that is wrong in itself.
  int status;
  std::string out;
  std::string err;
  // Pairs of request code and object; empty where the command has to end before it asks for
  // statistics or a reset.
  std::vector<ObjectRequest> requests;
};

}  // namespace

TEST_F(ChangeCommandTest, StatisticsAreReadAndResetPerChosenVolume) {
  // The heading is printed before the volume is looked up or read, so it is expected even for
  // volume 5 and for a refused first read, but not after a wrong command line. Refusals are
  // reported on standard output, an unknown volume on standard error. Faults with mode=once would
  // let a second request through, so a list that ends at object 20 proves that the command stopped
  // there.
  const StatsRow rows[] = {
      {"every volume in list order", {"GETSTATS", "VIRTUALVOLUME", "ALL"}, "", 0,
       kExpectedStatsHeading + seededStatsBlock(0) + seededStatsBlock(1), "", {{0x1017, 20}, {0x1017, 21}}},
      {"all in lower case", {"GETSTATS", "VIRTUALVOLUME", "all"}, "", 0,
       kExpectedStatsHeading + seededStatsBlock(0) + seededStatsBlock(1), "", {{0x1017, 20}, {0x1017, 21}}},
      {"one volume", {"GETSTATS", "VIRTUALVOLUME", "1"}, "", 0, kExpectedStatsHeading + seededStatsBlock(1), "",
       {{0x1017, 21}}},
      {"the second read refused", {"GETSTATS", "VIRTUALVOLUME", "ALL"},
       "fault code=0x1017 kind=status value=5 mode=once object=21\n", 1,
       kExpectedStatsHeading + seededStatsBlock(0) + "The device passed for the requested action is Invalid\n", "",
       {{0x1017, 20}, {0x1017, 21}}},
      {"the first read refused", {"GETSTATS", "VIRTUALVOLUME", "ALL"},
       "fault code=0x1017 kind=call value=0 mode=once\n", 1,
       std::string(kExpectedStatsHeading) + "IOCTL failure occurred \n", "", {{0x1017, 20}}},
      {"a number past the volumes", {"GETSTATS", "VIRTUALVOLUME", "5"}, "", 1, kExpectedStatsHeading,
       "No virtual volume found with the given number\n", {}},
      {"a pool", {"GETSTATS", "VIRTUALPOOL", "0"}, "", 3, "", "", {}},
      {"a word too many", {"GETSTATS", "VIRTUALVOLUME", "0", "1"}, "", 3, "", "", {}},
      {"reset at once, prompting on", {"RESETSTATS", "VIRTUALVOLUME", "0"}, "", 0, "", "", {{0x1031, 20}}},
      {"reset every volume", {"RESETSTATS", "VIRTUALVOLUME", "ALL"}, "", 0, "", "", {{0x1031, 20}, {0x1031, 21}}},
      {"reset refused", {"RESETSTATS", "VIRTUALVOLUME", "ALL"}, "fault code=0x1031 kind=status value=4 mode=once\n",
       1, "The requested action is still pending with the driver\n", "", {{0x1031, 20}}},
      {"reset of a number past the volumes", {"RESETSTATS", "VIRTUALVOLUME", "2"}, "", 1, "",
       "No virtual volume found with the given number\n", {}},
      {"reset of a bad number", {"RESETSTATS", "VIRTUALVOLUME", "-1"}, "", 3, "", "", {}},
  };
  for (const StatsRow& row : rows) {
    // Each row is given the full driver text plus its own faults, so no row depends on the
    // counters or faults of another.
    checkRow(changetest::fullDriver() + row.faults, {row.name, row.args, row.status, row.out, row.err, row.requests});
  }
}

TEST_F(ChangeCommandTest, ARefusedStatisticsReadIsDumpedInTheErrorLog) {
  // The fault is tied to object 21, so volume 0 is read normally and only the second read fails.
  seed(changetest::fullDriver() + "fault code=0x1017 kind=status value=5 mode=once object=21\n");
  ASSERT_EQ(brannet({"GETSTATS", "VIRTUALVOLUME", "ALL"}).status, 1);
  const std::string log = errorLog();
  EXPECT_NE(log.find("<stamp>  BRANNET GETSTATS ERROR: The device passed for the requested action is Invalid\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("<stamp>  ** Return structure details **\n"), std::string::npos) << log;
  // The value=5 of the fault line has to come back here, which shows that the dump holds the
  // driver's actual answer.
  EXPECT_NE(log.find("ReturnCode()          = 0x5\n"), std::string::npos) << log;
}

TEST_F(ChangeCommandTest, ANewVolumeReportsItsChunksBeforeAnyIo) {
  // A volume over Tier 0 pool "fast" (100 chunks) and Tier 1 pool "slow"
  // (512 chunks), made through the library as CREATE would.
  seed(changetest::driverWithoutVolumes());
  zelt::VirtualVolumeSpec spec;
  // 612 chunks of 2048 sectors, the sum of the 100 and 512 chunks of the two sources below. The
  // three figures return in the expected block as total, SSD and HDD chunks.
  spec.capacity = 2048 * 612;
  spec.numValidPools = 2;
  spec.vdSources[0] = zelt::vd_dev_src{10, 0, 2048 * 100, 0};
  spec.vdSources[1] = zelt::vd_dev_src{11, 0, 2048 * 512, 0};
  spec.featureType1 = zelt::VD_TYPE_TIER;
  spec.knobSetting = zelt::FFMODE_NORMAL;
  // An assertion, not an expectation: without the volume, the command below would have no number 0
  // to report.
  ASSERT_EQ(zelt::ZeltAdapter().createVirtualVolume(spec).getReturn(), 0);

  yelktest::BrannetRun run = brannet({"GETSTATS", "VIRTUALVOLUME", "0"});
  EXPECT_EQ(run.status, 0);
  // The six I/O counters must be zero rather than left unset, while the chunk counts are already
  // filled in. A chunk of 2048 sectors reads as 1 MB.
  expectOutput(run, kExpectedStatsHeading + expectedStatsBlock(0, "100", "512", {"0", "0", "0", "0", "0", "0"}, "1 MB", "612"));
}
