// CREATE VIRTUALPOOL: the request it sends, and each refusal in the order of
// the checks, with its message, its result and no request.
#include "tests/yelk_zelt/CreateFixture.h"

using namespace createtest;

namespace {

// Request fields of a pool creation.
constexpr size_t kPoolName = 0x38, kPoolDescription = 0x58, kPoolDevices = 0x98, kPoolDeviceStride = 36,
                 kPoolDeviceCount = 0x1B8, kPoolCapacity = 0x1B9, kPoolChunk = 0x1C1, kPoolLevel = 0x1C9,
                 kPoolFlag = 0x1CA;

// Returns the device numbers in the order the request holds them, which the ordering test relies
// on. Entry i starts at 0x98 + 36 * i, so the third lies at 0xE0. Eight entries take 288 bytes and
// end at 0x1B8, exactly where the count byte sits.
std::vector<uint16_t> poolDevices(const SentRequest& request) {
  std::vector<uint16_t> devices;
  for (uint8_t i = 0; i < request.u8(kPoolDeviceCount); ++i)
    devices.push_back(request.u16(kPoolDevices + i * kPoolDeviceStride));
  return devices;
}

// The devices are seeded and named in the order 5, 2, 9, 3, so the expected 2, 3, 9, 5 has to come
// from sorting. Devices 9 and 3 both have 200 GB and 9 comes first in both lists: a sort that kept
// the input order for equal sizes would give 2, 9, 3, 5 and fail.
TEST_F(CreateTest, PoolDevicesGoLargestFirstWithTheDefaultNameAndChunk) {
  seed(deviceLine(5, 100) + deviceLine(2, 300) + deviceLine(9, 200) + deviceLine(3, 200));
  // SetUp leaves prompt at 1. Without this line the command would also print its size and creation
  // messages, and the two checks for empty output would fail.
  prompt = 0;
  Outcome outcome = run({"VIRTUALPOOL", "LEVEL", "0", "5", "2", "9", "3"});
  ASSERT_EQ(outcome.result, 0u) << outcome.err;
  ASSERT_EQ(outcome.codes(), std::vector<uint32_t>{kCreatePool});
  const SentRequest& request = outcome.sent[0];
  // Equal sizes (9 and 3) go in ascending device number.
  EXPECT_EQ(poolDevices(request), (std::vector<uint16_t>{2, 3, 9, 5}));
  EXPECT_EQ(request.text(kPoolName, 32), "Pool0");
  EXPECT_EQ(request.text(kPoolDescription, 64), "");
  EXPECT_EQ(request.u64(kPoolCapacity), 800 * kGB);
  EXPECT_EQ(request.u64(kPoolChunk), 512u);
  EXPECT_EQ(request.u8(kPoolLevel), 1);  // the driver's Tier 0
  EXPECT_EQ(request.u8(kPoolFlag), 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

TEST_F(CreateTest, PoolOptionsReachTheRequest) {
  seed(deviceLine(1, 10) + poolLine(1, "Pool1", 1, 5) + "next id=7\n");
  prompt = 0;
  // The longest name accepted; 32 characters are refused in the table below. With its blanks and
  // tab the argument has 34 characters, so trimming has to happen before the length check.
  const std::string name31(31, 'n');
  Outcome outcome =
      run({"VIRTUALPOOL", "name", " \t" + name31 + " ", "Description", "\tslow disks ", "chunk", "1024", "level",
           "1", "1"});
  ASSERT_EQ(outcome.result, 0u) << outcome.err;
  ASSERT_EQ(outcome.codes(), std::vector<uint32_t>{kCreatePool});
  const SentRequest& request = outcome.sent[0];
  EXPECT_EQ(request.text(kPoolName, 32), name31);
  EXPECT_EQ(request.text(kPoolDescription, 64), "slow disks");
  // The command line gives the chunk in KB and the request holds sectors: 1024 * 2 = 2048.
  EXPECT_EQ(request.u64(kPoolChunk), 2048u);
  EXPECT_EQ(request.u8(kPoolLevel), 3);
  // 10 GB is a whole number of 1 MB chunks.
  EXPECT_EQ(request.u64(kPoolCapacity), 10 * kGB);
}

// Shows that rounding is done per device and not on the sum. Device 1 has 3072.5 chunks and keeps
// 3072, device 2 has 1023.75 and keeps 1023, together 4095. Rounding the sum instead would give
// 4096 chunks, exactly 4 GB, and the pool would not be refused.
TEST_F(CreateTest, PoolCapacityCountsWholeChunksOfEachDevice) {
  // 3 GB plus half a MB and 1 GB minus a quarter MB: with 1 MB chunks (2048
  // sectors) they keep 3 GB and 1 GB - 1 MB, just under 4 GB together.
  seed("device number=1 name=\"a\" serial=\"A\" capacity=" + std::to_string(3 * kGB + 1024) + " status=1\n" +
       "device number=2 name=\"b\" serial=\"B\" capacity=" + std::to_string(kGB - 512) + " status=1\n");
  prompt = 0;
  Outcome outcome = run({"VIRTUALPOOL", "CHUNK", "1024", "LEVEL", "1", "1", "2"});
  EXPECT_EQ(outcome.result, 2u);
  // 4095 chunks of 1 MB are about 3.999 GB, which prints as 4.00. The comparison uses the
  // unrounded size, so the message can show a capacity that looks equal to the minimum.
  EXPECT_EQ(outcome.err,
            "The requested Virtual Pool capacity - 4.00 GB is less than 4 GB, which is minimum allowed size for Virtual "
            "Pool");
  EXPECT_TRUE(outcome.sent.empty());
}

// Three free devices of 100 GB, and room for pools, unless a row seeds more.
std::string freeDevices() { return deviceLine(1, 100) + deviceLine(2, 100) + deviceLine(3, 100); }

// Fills the driver up to the four pools that the refusal text allows. The last one carries flags
// 0x10 and still counts; otherwise the row using this seed would be refused for its nine devices
// instead.
std::string fourPools() {
  return poolLine(1, "a", 1, 10) + poolLine(2, "b", 1, 10) + poolLine(3, "c", 3, 10) + poolLine(4, "d", 3, 10, 512, 1, 0x10);
}

// Several rows break two rules at once, so that the message shows which check ran first. Bad names
// and descriptions come with LEVEL 7 and must be refused before the level. Four pools are reported
// before nine devices, and nine devices before the fact that numbers 4 to 9 are not in the seed.
TEST_F(CreateTest, PoolRefusalsComeInTheOrderOfTheChecks) {
  const std::string name32(32, 'n');
  // A NAME or CHUNK after LEVEL is read as a device number, hence the Logical Device text in those
  // rows. 4294967297 is 2^32 + 1 and would become the existing device 1 if it were cut to 32 bits.
  // Rows with result 3 and no error text pass only when a refusal line was recorded, because
  // expectRows demands some explanation for that result.
  expectRows({
      {"too few words", freeDevices(), {"VIRTUALPOOL", "LEVEL", "0"}, 3, ""},
      {"another object word", freeDevices(), {"VIRTUALDISK", "LEVEL", "0", "1"}, 3, ""},
      {"NAME after CHUNK", freeDevices(), {"VIRTUALPOOL", "CHUNK", "64", "NAME", "x", "LEVEL", "0", "1"}, 3, ""},
      {"NAME without value", freeDevices(), {"VIRTUALPOOL", "LEVEL", "0", "NAME"}, 3,
       "The Logical Device number NAME is not valid. Please check it.\n"},
      {"level not a number", freeDevices(), {"VIRTUALPOOL", "LEVEL", "x", "1"}, 3, ""},
      {"no device", freeDevices(), {"VIRTUALPOOL", "NAME", "p", "LEVEL", "0"}, 3, ""},
      {"chunk not one of the nine", freeDevices(), {"VIRTUALPOOL", "CHUNK", "100", "LEVEL", "0", "1"}, 3,
       "Invalid Chunk size passed. Please check it \n"},
      {"chunk value missing", freeDevices(), {"VIRTUALPOOL", "LEVEL", "0", "1", "CHUNK"}, 3,
       "The Logical Device number CHUNK is not valid. Please check it.\n"},
      // The default driver's chunk table has 4 KB, 64 KB and 1 MB only.
      {"chunk not in the driver's table", freeDevices(), {"VIRTUALPOOL", "CHUNK", "32768", "LEVEL", "0", "1"}, 3,
       "The chunk size passed is not supported with the installed driver \n"},
      {"device word with a sign", freeDevices(), {"VIRTUALPOOL", "LEVEL", "0", "1", "+2"}, 3,
       "The Logical Device number +2 is not valid. Please check it.\n"},
      {"device word past the range", freeDevices(), {"VIRTUALPOOL", "LEVEL", "0", "4294967297"}, 3,
       "The Logical Device number 4294967297 is not valid. Please check it.\n"},
      {"repeated device", freeDevices(), {"VIRTUALPOOL", "LEVEL", "0", "1", "2", "1"}, 3,
       "The Logical Device number 1 should not repeat.\n"},
      {"32-character name", freeDevices(), {"VIRTUALPOOL", "NAME", name32, "LEVEL", "7", "1"}, 3,
       "The maximum size for Virtual pool name is 31 characters.\n"},
      {"name of blanks gets the default", freeDevices() + poolLine(1, "Pool1", 1, 10) + poolLine(0, "Pool0", 1, 10),
       {"VIRTUALPOOL", "NAME", " ", "LEVEL", "0", "1"}, 0, ""},
      {"name starting with a blank character", freeDevices(), {"VIRTUALPOOL", "NAME", "-x", "LEVEL", "7", "1"}, 3,
       "\nOne or more characters in the Virtual Pool name is invalid.\n"},
      {"name taken in another case", freeDevices() + poolLine(1, "Fast", 1, 10),
       {"VIRTUALPOOL", "NAME", "FAST", "LEVEL", "7", "1"}, 2, "\nThere is already a Virtual Pool with name: FAST\n"},
      {"description of 64", freeDevices(), {"VIRTUALPOOL", "DESCRIPTION", std::string(64, 'd'), "LEVEL", "7", "1"}, 3,
       "The maximum size for Virtual pool description is 63 characters.\n"},
      {"level 2", freeDevices(), {"VIRTUALPOOL", "LEVEL", "2", "1"}, 3, "The Tier level is not valid.\n"},
      {"four pools before nine devices", freeDevices() + fourPools(),
       {"VIRTUALPOOL", "LEVEL", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 2,
       "Failed to create virtual pool. Max number of virtual pools allowed is 4 including the internal pool created "
       "for CachedLD\n"},
      {"nine devices", freeDevices(), {"VIRTUALPOOL", "LEVEL", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 3,
       "The total number of Logical Devices allowed for creating virtual pool is 8 only.\n"},
      {"unknown device", freeDevices(), {"VIRTUALPOOL", "LEVEL", "0", "1", "4"}, 2,
       "The Logical Device # 4 is not available \n"},
      {"device in a pool", deviceLine(1, 100, 1), {"VIRTUALPOOL", "LEVEL", "0", "1"}, 2,
       "The logicaldevice 1 is already part of a virtual pool. \n"},
      {"bootable device", deviceLine(1, 100, 2), {"VIRTUALPOOL", "LEVEL", "0", "1"}, 2,
       "!!! ERROR !!! \nThe selected Logical Device # 1 is a Bootable Partition. Hence, Aborting Virtual Pool "
       "creation...\n"},
      {"offline device", deviceLine(1, 100) + deviceLine(2, 100, 0, 0), {"VIRTUALPOOL", "LEVEL", "0", "2", "1"}, 2,
       "The Logical Device number 2 is OFFLINE. Please get it in ONLINE state.\n"},
      {"under 4 GB", deviceLine(1, 3), {"VIRTUALPOOL", "LEVEL", "0", "1"}, 2,
       "The requested Virtual Pool capacity - 3.00 GB is less than 4 GB, which is minimum allowed size for Virtual "
       "Pool"},
  });
}

// prompt keeps the 1 from SetUp, so the messages are printed and the command still goes on to
// create the pool. Warnings go to stderr and the size to stdout.
TEST_F(CreateTest, APartitionedDeviceIsWarnedAboutAndTheQuestionAnswersItselfWithoutATerminal) {
  seed(deviceLine(1, 100, 4));
  Outcome outcome = run({"VIRTUALPOOL", "NAME", "p", "LEVEL", "0", "1"});
  EXPECT_EQ(outcome.result, 0u);
  EXPECT_EQ(outcome.err,
            "!!! WARNING !!! \nThe selected Logical Device # 1 contains a partition, which will be lost, if a Virtual "
            "Pool is created out of it.\n"
            "Creating Virtual Pool p. \n");
  EXPECT_EQ(outcome.out, "The total size of Virtual Pool - p would be around 100.00 GB.\n");
  EXPECT_EQ(outcome.codes(), std::vector<uint32_t>{kCreatePool});
}

// Covers a refusal by the driver after the command's own checks have passed. It gives result 1,
// where the refusals in the table above give 2 or 3, and its text goes to stdout.
TEST_F(CreateTest, ALibraryRefusalPrintsTheDriverTextAndLogsItWithTheRecord) {
  seed(deviceLine(1, 100));
  ASSERT_EQ(jovsim_fault(kCreatePool, JOVSIM_FAULT_STATUS, 1, 0), 0);
  prompt = 0;
  Outcome outcome = run({"VIRTUALPOOL", "LEVEL", "0", "1"});
  EXPECT_EQ(outcome.result, 1u);
  EXPECT_EQ(outcome.out, "The requested action failed to execute from driver\n");
  // The refused request is in the journal as well, so one entry is expected although the command
  // failed.
  EXPECT_EQ(outcome.codes(), std::vector<uint32_t>{kCreatePool});
  EXPECT_NE(outcome.errorLog.find("BRANNET CREATE ERROR: The requested action failed to execute from driver\n"),
            std::string::npos)
      << outcome.errorLog;
}

}  // namespace
