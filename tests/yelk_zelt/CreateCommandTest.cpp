// brannet CREATE end to end on the simulated tiering driver: exit status,
// both console streams, the error log and the requests that changed the
// driver, for typed answers on a terminal as well as "noprompt".
#include <string>
#include <vector>

#include "BrannetRunner.h"
#include "RaidLib/Util/ByteRecord.h"

namespace {

// The three requests that count as changes here. The journal filter below passes over everything
// else, such as the reads at start-up.
constexpr uint32_t kPoolCreation = 0x1006, kPoolDeletion = 0x1008, kVolumeCreation = 0x1009;
// A sector is 512 bytes, so 2097152 of them make 1 GB.
constexpr unsigned long long kSectorsInGB = 2097152;

// Name and serial are derived from the number, so device 4 is "sd4" with serial "S4". The race
// test relies on that serial to put the device into a pool.
std::string ldLine(int number, unsigned long long gigabytes, int props = 0) {
  return "device number=" + std::to_string(number) + " name=\"sd" + std::to_string(number) + "\" serial=\"S" +
         std::to_string(number) + "\" capacity=" + std::to_string(gigabytes * kSectorsInGB) +
         " props=" + std::to_string(props) + " status=1\n";
}

// The level is the driver's own: 1 stands for Tier 0 and 3 for Tier 1. The chunk of 512 sectors is
// 256 KB.
std::string tierPoolLine(int id, const char* name, int driverLevel, unsigned long long gigabytes) {
  return "pool id=" + std::to_string(id) + " name=\"" + name + "\" status=1 capacity=" +
         std::to_string(gigabytes * kSectorsInGB) + " chunk=512 level=" + std::to_string(driverLevel) + "\n";
}

// Devices 5, 2 and 9 of 100, 300 and 200 GB; device 4 of 300 GB; pool 0
// (id 5) Tier 0 of 100 GB and pool 1 (id 6) Tier 1 of 500 GB.
std::string createSeed() {
  // Devices 5, 2 and 9 are listed out of size order so that sorting shows. Device 3 has only 3 GB,
  // below the minimum for a pool, and device 8 has the property that makes brannet warn about a
  // partition.
  return ldLine(5, 100) + ldLine(2, 300) + ldLine(9, 200) + ldLine(4, 300) + ldLine(3, 3) + ldLine(8, 50, 4) +
         tierPoolLine(5, "fast", 1, 100) + tierPoolLine(6, "slow", 3, 500) + "next id=20\n";
}

struct Sent {
  uint32_t code;
  std::vector<uint8_t> bytes;
};

// The closing line goes with the exit status: done with 0, failed with 1 when the driver refuses,
// aborted with 2 when brannet itself refuses or the user declines. Status 3 prints the usage text
// instead of any of these.
const char kDone[] = "\nCommand completed successfully.\n";
const char kFailed[] = "\nCommand failed.\n";
const char kAborted[] = "\nCommand aborted.\n";

// One command line with all it should leave behind. For status 3 the out text stays empty in the
// table, because the test then compares only the start of the usage text.
struct CreateRow {
  const char* what;
  std::vector<std::string> args;
  yelktest::BrannetRunOptions options;
  int status;
  std::string out, err;
  std::vector<uint32_t> changes;
};

class CreateCommandTest : public yelktest::BrannetTest {
 protected:
  // The requests after start-up that change the driver, with their bytes.
  std::vector<Sent> changes() const {
    std::vector<Sent> sent;
    for (long i = 0; i < jovsim_journal_count(); ++i) {
      JovSimJournalEntry row{};
      // Called without a buffer first, to learn the code and length. The bytes are fetched by a
      // second call, only for the requests that are kept, into a vector of exactly that length.
      jovsim_journal_entry(static_cast<size_t>(i), &row, nullptr, 0);
      if (row.code != kPoolCreation && row.code != kPoolDeletion && row.code != kVolumeCreation) continue;
      Sent one{row.code, std::vector<uint8_t>(row.length)};
      jovsim_journal_entry(static_cast<size_t>(i), &row, one.bytes.data(), one.bytes.size());
      sent.push_back(one);
    }
    return sent;
  }

  // Reduces the requests to their codes in the order sent, so one comparison covers which requests
  // went out, how many and in what order.
  static std::vector<uint32_t> codesOf(const std::vector<Sent>& sent) {
    std::vector<uint32_t> codes;
    for (const Sent& one : sent) codes.push_back(one.code);
    return codes;
  }
};

// Runs brannet as if on a terminal, with the answers as its input. Each answer needs its own line
// break, and a line break alone declines.
yelktest::BrannetRunOptions typed(const std::string& answers) {
  yelktest::BrannetRunOptions options;
  options.terminal = true;
  options.input = answers;
  return options;
}

TEST_F(CreateCommandTest, CommandLinesEndWithTheirStatusMessagesAndRequests) {
  // 31 characters are the longest name accepted: the request's name field has 32 bytes, which
  // leaves one for the terminator.
  const std::string name31(31, 'p');
  const std::string name32(32, 'p');
  const std::string failedText = "The requested action failed to execute from driver\n";
  // Rows with "noprompt" must finish without a question. On a terminal the size is shown before
  // the question, so a declined pool still prints its size but sends nothing. Device 8 brings a
  // further question about its partition, so creating a pool from it takes two "y" answers. In a
  // cache volume the Tier 0 part must be strictly smaller than the Tier 1 part, so 20 against 20
  // is refused.
  const CreateRow rows[] = {
      {"pool, no options", {"CREATE", "VIRTUALPOOL", "LEVEL", "0", "5", "2", "9", "noprompt"}, {}, 0, kDone, "",
       {kPoolCreation}},
      {"31-character pool name", {"CREATE", "VIRTUALPOOL", "NAME", name31, "LEVEL", "1", "4", "noprompt"}, {}, 0,
       kDone, "", {kPoolCreation}},
      {"32-character pool name", {"CREATE", "VIRTUALPOOL", "NAME", name32, "LEVEL", "1", "4", "noprompt"}, {}, 3,
       "", "The maximum size for Virtual pool name is 31 characters.\n", {}},
      {"pool under 4 GB", {"CREATE", "VIRTUALPOOL", "LEVEL", "1", "3", "noprompt"}, {}, 2, kAborted,
       "The requested Virtual Pool capacity - 3.00 GB is less than 4 GB, which is minimum allowed size for Virtual "
       "Pool",
       {}},
      {"pool confirmed on a terminal", {"CREATE", "VIRTUALPOOL", "NAME", "p", "LEVEL", "1", "4"}, typed("y\n"), 0,
       "The total size of Virtual Pool - p would be around 300.00 GB.\nCreate the Virtual Pool?\n"
       "Press y, then ENTER to continue or press ENTER to abort: \n" +
           std::string(kDone),
       "Creating Virtual Pool p. \n", {kPoolCreation}},
      {"pool declined on a terminal", {"CREATE", "VIRTUALPOOL", "NAME", "p", "LEVEL", "1", "4"}, typed("\n"), 2,
       "The total size of Virtual Pool - p would be around 300.00 GB.\nCreate the Virtual Pool?\n"
       "Press y, then ENTER to continue or press ENTER to abort: \n" +
           std::string(kAborted),
       "Creating Virtual Pool p. \n", {}},
      {"partitioned device, second question declined", {"CREATE", "VIRTUALPOOL", "NAME", "p", "LEVEL", "1", "8"},
       typed("\n"), 2,
       "\nAre you sure you want to continue?\nPress y, then ENTER to continue or press ENTER to abort: \n" +
           std::string(kAborted),
       "!!! WARNING !!! \nThe selected Logical Device # 8 contains a partition, which will be lost, if a Virtual "
       "Pool is created out of it.\n",
       {}},
      {"partitioned device, both questions answered yes", {"CREATE", "VIRTUALPOOL", "NAME", "p", "LEVEL", "1", "8"},
       typed("y\ny\n"), 0,
       "\nAre you sure you want to continue?\nPress y, then ENTER to continue or press ENTER to abort: \n"
       "The total size of Virtual Pool - p would be around 50.00 GB.\nCreate the Virtual Pool?\n"
       "Press y, then ENTER to continue or press ENTER to abort: \n" +
           std::string(kDone),
       "!!! WARNING !!! \nThe selected Logical Device # 8 contains a partition, which will be lost, if a Virtual "
       "Pool is created out of it.\nCreating Virtual Pool p. \n",
       {kPoolCreation}},
      {"tier volume", {"CREATE", "VIRTUALVOLUME", "TIER", "0", "10", "1", "MAX", "noprompt"}, {}, 0, kDone, "",
       {kVolumeCreation}},
      {"pools in the wrong order", {"CREATE", "VIRTUALVOLUME", "TIER", "1", "10", "0", "10", "noprompt"}, {}, 2,
       kAborted, "The Virtual Pool - fast is not Tier 1 Pool. Please check it.\n", {}},
      {"cache volume, write-back", {"CREATE", "VIRTUALVOLUME", "CACHE", "0", "10", "1", "20", "noprompt"}, {}, 0,
       kDone, "", {kVolumeCreation}},
      {"cache volume, write-through",
       {"CREATE", "VIRTUALVOLUME", "CACHE", "CACHEMODE", "wtcache", "0", "10", "1", "20", "noprompt"}, {}, 0, kDone,
       "", {kVolumeCreation}},
      {"cache part equal to the Tier 1 part", {"CREATE", "VIRTUALVOLUME", "CACHE", "0", "20", "1", "20", "noprompt"},
       {}, 2, kAborted,
       "For Cached Volume, the requested Tier 0 pool size: 20.00 must be less than the requested Tier 1 pool size: "
       "20.00 \n",
       {}},
      {"cached LD", {"CREATE", "VIRTUALVOLUME", "CACHEDLD", "4", "0", "20", "noprompt"}, {}, 0, kDone,
       "Creating Cached LD Volume0. ", {kPoolCreation, kVolumeCreation}},
      {"bad size word", {"CREATE", "VIRTUALVOLUME", "TIER", "0", "1,5", "1", "10", "noprompt"}, {}, 3, "",
       "The requested Virtual Pool size 1,5 is not valid. \n", {}},
  };
  for (const CreateRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Every row starts from a reset driver and the same seed, so pools and volumes made by one row
    // cannot change names, counts or free space for the next.
    ASSERT_EQ(jovsim_reset(), 0);
    seed(createSeed());
    // Removes the log of the row before, so that the check for an empty log speaks for this row
    // alone.
    unlink(rooted("var/log/YelkErr.log").c_str());
    yelktest::BrannetRun run = brannet(row.args, row.options);
    EXPECT_EQ(run.status, row.status);
    if (row.status == 3) {
      // Searching backwards from position 0 can only match at the very start, so this is a prefix
      // test. The rest of the usage text is left unchecked.
      EXPECT_EQ(run.out.rfind("Invalid arguments.\n\n Usage: CREATE VIRTUALPOOL [Options] LEVEL", 0), 0u) << run.out;
    } else {
      EXPECT_EQ(run.out, row.out);
    }
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(codesOf(changes()), row.changes);
    // Successes, declined questions and brannet's own refusals leave the error log empty. Refusals
    // by the driver are logged, as the next test but one shows.
    EXPECT_EQ(errorLog(), "");
  }
}

TEST_F(CreateCommandTest, PoolDevicesReachTheDriverLargestFirstAtTheDriversLevel) {
  seed(createSeed());
  yelktest::BrannetRun run = brannet({"CREATE", "VIRTUALPOOL", "LEVEL", "0", "5", "2", "9", "noprompt"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Sent> sent = changes();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<uint8_t>& pool = sent[0].bytes;
  // No NAME was given, so this is the default. It is numbered from 0 although the seed already
  // holds two pools.
  EXPECT_EQ(zelt::recordText(pool.data(), 0x38, 32), "Pool0");
  // Stops the test if the count is wrong, since the three entries read below would then mean
  // nothing.
  ASSERT_EQ(zelt::recordU8(pool.data(), 0x1B8), 3);
  // Entries are 36 bytes apart. The command gave 5, 2, 9 with 100, 300 and 200 GB, so sorting by
  // size, largest first, puts them in the order 2, 9, 5.
  EXPECT_EQ(zelt::recordU16(pool.data(), 0x98), 2);
  EXPECT_EQ(zelt::recordU16(pool.data(), 0x98 + 36), 9);
  EXPECT_EQ(zelt::recordU16(pool.data(), 0x98 + 72), 5);
  EXPECT_EQ(zelt::recordU64(pool.data(), 0x1C1), 512u);
  // LEVEL 0 on the command line becomes 1 in the request, the driver's value for Tier 0.
  EXPECT_EQ(zelt::recordU8(pool.data(), 0x1C9), 1);
}

TEST_F(CreateCommandTest, DriverRefusalsPrintTheLibraryTextAndLogTheRecord) {
  struct Refusal {
    const char* what;
    std::vector<std::string> args;
    uint32_t failing;
    std::vector<uint32_t> changes;
  };
  // The last row has three changes: the pool is created, the volume refused, and the pool deleted
  // again. The request that fails still appears in the journal, which is why it is listed in every
  // row.
  const Refusal rows[] = {
      {"pool", {"CREATE", "VIRTUALPOOL", "LEVEL", "1", "4", "noprompt"}, kPoolCreation, {kPoolCreation}},
      {"volume", {"CREATE", "VIRTUALVOLUME", "TIER", "0", "10", "1", "10", "noprompt"}, kVolumeCreation,
       {kVolumeCreation}},
      {"cached LD's volume", {"CREATE", "VIRTUALVOLUME", "CACHEDLD", "4", "0", "20", "noprompt"}, kVolumeCreation,
       {kPoolCreation, kVolumeCreation, kPoolDeletion}},
  };
  for (const Refusal& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(jovsim_reset(), 0);
    seed(createSeed());
    unlink(rooted("var/log/YelkErr.log").c_str());
    // Only the request named by the row fails, with status 1. For the cached LD this lets the pool
    // creation before it go through.
    ASSERT_EQ(jovsim_fault(row.failing, JOVSIM_FAULT_STATUS, 1, 0), 0);
    yelktest::BrannetRun run = brannet(row.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "The requested action failed to execute from driver\n" + std::string(kFailed));
    EXPECT_EQ(codesOf(changes()), row.changes);
    // The entries after the log's counter line: the text, then the record.
    const std::string log = errorLog();
    // Skips the counter line, whose text is not checked. The record shows 0x1, the status set by
    // the fault, also for the cached LD, where a successful deletion follows the refusal.
    EXPECT_EQ(log.substr(log.find('\n') + 1),
              "<stamp>  BRANNET CREATE ERROR: The requested action failed to execute from driver\n"
              "<stamp>  ** Return structure details **\n"
              "<stamp>     ReturnCode()          = 0x1\n");
  }
}

TEST_F(CreateCommandTest, TheDriversOwnRefusalOfAConfigurationChangedMeanwhileReachesTheUser) {
  // brannet checks the configuration it read at start-up. When another
  // administrator changes the driver while brannet waits for its answer, the
  // driver's refusal is what the user sees.
  std::string fastPoolFull = createSeed();
  const std::string fastPool = "name=\"fast\" status=1";
  // Marks the whole fast pool as used: 100 GB is 100 * 2097152 = 209715200 sectors. The text
  // searched for must match what tierPoolLine writes, otherwise find returns npos and replace
  // throws.
  fastPoolFull.replace(fastPoolFull.find(fastPool), fastPool.size(), fastPool + " used=209715200");
  struct Race {
    const char* what;
    std::vector<std::string> args;
    std::string meanwhile;  // the driver when the answer is typed
    uint32_t refused;
  };
  // The first row puts device 4 into pool 6 over its full length: 300 GB is 629145600 sectors, so
  // the last one is 629145599. In both rows the command is valid for the seed brannet reads at
  // start-up and wrong only for the later tree.
  const Race rows[] = {
      {"a device that joined a pool meanwhile", {"CREATE", "VIRTUALPOOL", "NAME", "p", "LEVEL", "1", "4"},
       createSeed() + "member pool=6 serial=\"S4\" first=0 last=629145599 ranges=1\n", kPoolCreation},
      {"a volume larger than what its pool has left meanwhile",
       {"CREATE", "VIRTUALVOLUME", "TIER", "0", "10", "1", "10"}, fastPoolFull, kVolumeCreation},
  };
  for (const Race& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(jovsim_reset(), 0);
    seed(createSeed());
    yelktest::BrannetRunOptions options = typed("y\n");
    // The driver is changed only once the question is on the screen, when brannet has already read
    // the configuration and made its own checks. Changing it earlier would let brannet refuse by
    // itself with status 2.
    options.answerAfter = "Press y, then ENTER";
    options.beforeAnswer = [&] { seed(row.meanwhile); };
    yelktest::BrannetRun run = brannet(row.args, options);
    EXPECT_EQ(run.status, 1);
    const std::string tail = "The requested action failed to execute from driver\n" + std::string(kFailed);
    // Guards the subtraction below, which would wrap around if the output were shorter than the
    // expected ending.
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
    EXPECT_EQ(codesOf(changes()), std::vector<uint32_t>{row.refused});
    // No fault is set in this test, so a status of 1 in the journal means the simulated driver
    // judged the request against the changed tree and turned it down.
    for (long i = 0; i < jovsim_journal_count(); ++i) {
      JovSimJournalEntry sent{};
      ASSERT_EQ(jovsim_journal_entry(static_cast<size_t>(i), &sent, nullptr, 0), 0);
      if (sent.code == row.refused) { EXPECT_EQ(sent.status, 1u) << "the driver refused it"; }
    }
  }
}

}  // namespace
