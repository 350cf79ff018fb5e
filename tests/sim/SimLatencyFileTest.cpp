// A slow controller told from outside the process: each FIB asks the
// simulator's latency source once, and the preload's source reads the wait
// from a file that a test writes while the program runs.

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>

#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezFib.h"
#include "sim/SimLatencyFile.h"
#include "tests/support/ProgressWait.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace {

std::atomic<int> asked{0};
unsigned countedLatencyFromFile() {
  ++asked;
  return latencyFromFile();
}

class SimLatencyTest : public SimTest {
 protected:
  void SetUp() override {
    openChannel(false);
    ASSERT_EQ(::mkdir(root_.file("etc").c_str(), 0755), 0);
    sim_.setFibLatencySource(countedLatencyFromFile);
  }
  // The paused question as a sender leaves it; stateFlags 0 breaks the rules.
  int sendPausedQuestion(uint32_t stateFlags) {
    _FIB fib;
    memset(fib.bytes, 0, sizeof fib.bytes);
    setFibStateFlags(fib.bytes, stateFlags);
    setFibCommand(fib.bytes, 704);
    setFibStructType(fib.bytes, FIB_STRUCT_TYPE_FIB);
    setFibSize(fib.bytes, 4);
    setFibFibSize(fib.bytes, 512);
    return sim_.ioctl(ctx_.pCommContext->fd, REZCTL_SENDFIB, &fib);
  }
  void writeLatencyFile(const char* text) { std::ofstream(root_.file("etc/rezsim.latency")) << text; }
};

// Every FIB, answered or refused, asks the source once; a refused one keeps
// the errno of its refusal though the source reads a file that is missing.
TEST_F(SimLatencyTest, EachFibAsksTheSourceOnceAndKeepsItsOwnErrno) {
  const int before = asked.load();
  errno = 0;
  EXPECT_EQ(sendPausedQuestion(FIB_STATE_FLAGS_SEND), 0);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(sendPausedQuestion(0), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(asked.load(), before + 2);
}

// The file's number is the wait in microseconds, read again while the
// program runs; anything else there, or a wait beyond a minute, is none.
TEST_F(SimLatencyTest, TheLatencyFileSaysHowLongEachFibWaits) {
  ASSERT_TRUE(testsupport::waitUntil([] { return latencyFromFile() == 0; }));
  const struct {
    const char* text;
    unsigned latency;
  } cases[] = {{"200000", 200000}, {"0", 0},    {"1500\n", 1500}, {"slow", 0},
               {"2500", 2500},     {"12ms", 0}, {"3000", 3000},    {"60000001", 0}};  // each none after a wait
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    writeLatencyFile(c.text);
    EXPECT_TRUE(testsupport::waitUntil([&] { return latencyFromFile() == c.latency; }));
  }
}

}  // namespace
}  // namespace transporttest
