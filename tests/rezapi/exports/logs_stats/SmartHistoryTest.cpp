// The SMART history exports: status, module count, descriptor, dictionaries
// and data in 432-byte chunks, with the controller's answers and refusals.

#include <string.h>

#include <string>
#include <vector>

#include "tests/rezapi/exports/logs_stats/LogsFixture.h"
#include "rezapi/commands/devices/CtSmartHistory.h"
#include "rezapi/exports/logs_stats/RezSmartHistory.h"

namespace logstest {
namespace {

// Runs the SMART history calls against the simulated controller and checks the returned values,
// the status codes and the words of the commands that went out. The fixture fills the simulator's
// history with known modules and data, and each test then makes its calls through the open handle
// rw_. The command log collects across calls, so a test that counts commands after earlier traffic
// clears the log first. Tests may also change the history between calls, and the next call sees
// the change.
class SmartHistoryTest : public LogsTest {
 protected:
  // The base SetUp opens the controller first; the history is filled afterwards through a
  // reference into the simulator's own state. Module 6 gets 13 formats so that its dictionary, at
  // 80 bytes per format, needs several chunks.
  void SetUp() override {
    LogsTest::SetUp();
    SimSmartHistory& h = logs().history;
    SimHistoryModule module;
    module.id = 6;
    for (int i = 0; i < 13; ++i) module.formats.push_back("message " + std::to_string(i) + " %d %x");
    h.sources[0] = {module, SimHistoryModule{2, {"one %s"}}};
    h.sources[1] = {SimHistoryModule{9, {"other source"}}};
    h.data = pattern(5000);
    h.readPosition = 64;
  }
  static std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    // The pattern repeats after 256 bytes, and 432 is not a multiple of that, so a chunk copied to
    // the wrong chunk position does not match.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    return bytes;
  }
  // Words 4, 5 and 6 of every history command sent.
  std::vector<std::vector<uint32_t>> chunks() const {
    // Each row is kind, length, position and module; p[1], which carries the source's table, is
    // left out and checked separately.
    std::vector<std::vector<uint32_t>> words;
    for (const SimFibRecord* r : sent(2, CT_SMART_HISTORY)) words.push_back({r->p[0], r->p[2], r->p[3], r->packet});
    return words;
  }
};

TEST_F(SmartHistoryTest, StatusAndModuleCount) {
  unsigned int version = 0, position = 0, size = 0, length = 0, clock = 0;
  ASSERT_EQ(1u, RezGetSmartHistoryBufferStatus(rw_, &version, &position, &size, &length, &clock));
  EXPECT_EQ(1u, version);
  EXPECT_EQ(64u, position);
  EXPECT_EQ(8192u, size);
  EXPECT_EQ(5000u, length);
  EXPECT_EQ(1000000u, clock);

  unsigned int count = 0;
  ASSERT_EQ(1u, RezGetSmartHistoryModuleCount(rw_, 0, &count));
  EXPECT_EQ(2u, count);
  ASSERT_EQ(1u, RezGetSmartHistoryModuleCount(rw_, 1, &count));
  EXPECT_EQ(1u, count);
  // These are pointers into the simulator's command log, so they are used before the log is
  // cleared below.
  const auto sentWords = sent(2, CT_SMART_HISTORY);
  ASSERT_EQ(3u, sentWords.size());
  EXPECT_EQ(0u, sentWords[1]->p[1]);
  EXPECT_EQ(3u, sentWords[2]->p[1]) << "source 1 selects table 3";

  sim_.clearFibLog();
  unsigned char out[16];
  // Sources 0 and 1 exist; 2 and -1 are refused with 31 before a command is sent.
  EXPECT_EQ(31u, RezGetSmartHistoryModuleCount(rw_, 2, &count));
  EXPECT_EQ(31u, RezGetSmartHistoryDescriptor(rw_, 2, sizeof out, out));
  EXPECT_EQ(31u, RezGetSmartHistoryDictionary(rw_, -1, 6, sizeof out, out));
  EXPECT_TRUE(sent(2, CT_SMART_HISTORY).empty());
}

TEST_F(SmartHistoryTest, DictionaryInChunksFromTheReturnedPositions) {
  std::vector<uint8_t> out(1000, 0);
  ASSERT_EQ(1u, RezGetSmartHistoryDictionary(rw_, 0, 6, 1000, out.data()));
  // 1000 bytes split into 432 + 432 + 136, at positions 0, 432 and 864.
  const std::vector<std::vector<uint32_t>> expected = {{1, 432, 0, 6}, {1, 432, 432, 6}, {1, 136, 864, 6}};
  EXPECT_EQ(expected, chunks());
  EXPECT_EQ(0, memcmp(out.data(), "message 0 %d %x", 16));
  EXPECT_EQ(0, memcmp(out.data() + 12 * 80, "message 12 %d %x", 17));

  std::vector<uint8_t> descriptor(24, 0);
  ASSERT_EQ(1u, RezGetSmartHistoryDescriptor(rw_, 0, 24, descriptor.data()));
  // Module entries are 12 bytes apart: the first has its id at 4 and its format count at 8, the
  // second its id at 16.
  EXPECT_EQ(6u, recordU32(descriptor.data(), 4));
  EXPECT_EQ(13u, recordU32(descriptor.data(), 8));
  EXPECT_EQ(2u, recordU32(descriptor.data(), 16));

  sim_.clearFibLog();
  EXPECT_EQ(1u, RezGetSmartHistoryDescriptor(rw_, 0, 0, nullptr)) << "nothing asked, nothing sent";
  EXPECT_TRUE(chunks().empty());
}

TEST_F(SmartHistoryTest, RefusedAndEmptyChunks) {
  std::vector<uint8_t> out(2000, 0);
  EXPECT_EQ(6u, RezGetSmartHistoryDictionary(rw_, 0, 77, 100, out.data())) << "unknown module";
  sim_.clearFibLog();
  // Module 2 has one 80-byte format: the first chunk brings 80 bytes, the second none, and the
  // short read fails.
  EXPECT_EQ(6u, RezGetSmartHistoryDictionary(rw_, 0, 2, 200, out.data())) << "the controller has only 80 bytes";
  EXPECT_EQ(2u, chunks().size()) << "the empty chunk ends the read";

  unsigned int length = 0;
  logs().history.logFound = false;
  EXPECT_EQ(168u, RezGetSmartHistoryBufferData(rw_, 2000, &length, out.data()));
  sim_.failContainerCommand(CT_SMART_HISTORY, 5);
  EXPECT_EQ(6u, RezGetSmartHistoryBufferStatus(rw_, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(SmartHistoryTest, BufferDataLimitedToTheCallersSize) {
  std::vector<uint8_t> out(100, 0);
  unsigned int length = 0;
  ASSERT_EQ(1u, RezGetSmartHistoryBufferData(rw_, 100, &length, out.data()));
  EXPECT_EQ(100u, length);
  // The first row is the status query that supplies the available length; the second asks for the
  // smaller of 100 and 5000 bytes.
  const std::vector<std::vector<uint32_t>> expected = {{0, 0, 0, 0}, {2, 100, 0, 0}};
  EXPECT_EQ(expected, chunks());
  EXPECT_EQ(std::vector<uint8_t>(logs().history.data.begin(), logs().history.data.begin() + 100), out);

  std::vector<uint8_t> all(6000, 0);
  ASSERT_EQ(1u, RezGetSmartHistoryBufferData(rw_, 6000, &length, all.data()));
  EXPECT_EQ(5000u, length);
  EXPECT_EQ(0, memcmp(all.data(), logs().history.data.data(), 5000));

  logs().history.data.clear();
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezGetSmartHistoryBufferData(rw_, 6000, &length, all.data()));
  EXPECT_EQ(0u, length);
  EXPECT_EQ(1u, chunks().size()) << "no data, no data exchange";
}

}  // namespace
}  // namespace logstest
