// The simulated tiering driver's request journal stays bounded however many
// requests arrive, keeps numbering them, and gives back the latest rows byte
// for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"
#include "sim/jov/JovSimControl.h"
#include "support/TempDir.h"

extern "C" short jov_ioctl(void* request);

namespace {

using zelt::setRecordU32;

constexpr uint32_t kEvents = 0x1024, kDevices = 0x1002;
constexpr size_t kEventsSize = 71738, kDevicesSize = 47164;

std::vector<uint8_t> request(uint32_t code, size_t size, uint8_t fill) {
  std::vector<uint8_t> bytes(size, fill);
  memcpy(bytes.data(), "Zelt\0\0\0\0", 8);
  setRecordU32(bytes.data(), 0x08, code);
  setRecordU32(bytes.data(), 0x0C, 0);
  setRecordU32(bytes.data(), 0x10, 0);
  setRecordU32(bytes.data(), 0x14, static_cast<uint32_t>(size));
  for (size_t i = 0x18; i < 0x38; ++i) bytes[i] = 0;
  return bytes;
}

long long fileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

class JovSimJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(jovsim_set_directory(dir_.path().c_str()), 0);
    ASSERT_EQ(jovsim_reset(), 0);
  }
  void TearDown() override { jovsim_set_directory(""); }
  long long journalBytes() const {
    return fileSize(dir_.file("jovsim.journal")) + fileSize(dir_.file("jovsim.journal.old"));
  }
  testsupport::TempDir dir_;
};

TEST_F(JovSimJournalTest, ManyLargeRequestsKeepTheJournalBoundedAndTheLatestRowsWhole) {
  // Requests whose bytes are not zeros: each takes its full size.
  constexpr int kRequests = 60;  // about 4 MB of requests
  for (int i = 0; i < kRequests; ++i) {
    std::vector<uint8_t> bytes = request(kEvents, kEventsSize, static_cast<uint8_t>(0x40 + i));
    ASSERT_EQ(jov_ioctl(bytes.data()), 0);
  }
  EXPECT_EQ(jovsim_journal_count(), kRequests) << "every request keeps its number";
  EXPECT_LE(journalBytes(), 2 * (1 << 20) + static_cast<long long>(kEventsSize) + 64);

  std::vector<uint8_t> last(kEventsSize);
  JovSimJournalEntry row{};
  ASSERT_EQ(jovsim_journal_entry(kRequests - 1, &row, last.data(), last.size()), 0);
  EXPECT_EQ(row.code, kEvents);
  EXPECT_EQ(row.length, kEventsSize);
  EXPECT_EQ(last, request(kEvents, kEventsSize, static_cast<uint8_t>(0x40 + kRequests - 1)));
  EXPECT_EQ(jovsim_journal_entry(0, &row, nullptr, 0), -1) << "the oldest rows are gone";

  ASSERT_EQ(jovsim_reset(), 0);
  EXPECT_EQ(jovsim_journal_count(), 0);
  EXPECT_LE(journalBytes(), 64);
}

TEST_F(JovSimJournalTest, RepliesAskedForWithZeroedBuffersCostTheirHeaderOnly) {
  constexpr int kReads = 300;
  for (int i = 0; i < kReads; ++i) {
    std::vector<uint8_t> bytes = request(kDevices, kDevicesSize, 0);
    ASSERT_EQ(jov_ioctl(bytes.data()), 0);
  }
  EXPECT_EQ(jovsim_journal_count(), kReads);
  EXPECT_LT(journalBytes(), 64 * 1024) << "no longer 47 KB a request";
  for (long index : {0L, static_cast<long>(kReads - 1)}) {
    std::vector<uint8_t> bytes(kDevicesSize, 0xEE);
    JovSimJournalEntry row{};
    ASSERT_EQ(jovsim_journal_entry(static_cast<size_t>(index), &row, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(row.length, kDevicesSize);
    EXPECT_EQ(bytes, request(kDevices, kDevicesSize, 0)) << "read back at full length, zeros included";
  }
}

}  // namespace
