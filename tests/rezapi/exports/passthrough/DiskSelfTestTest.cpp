// The drive self-test: the state table of each action's answer, and whole
// runs against a simulated drive (start, progress, results, abort, the
// foreground test, a drive without self-tests).

#include <string.h>

#include <vector>

#include "tests/rezapi/exports/passthrough/PassThroughFixture.h"

namespace passthroughtest {
namespace {

using STORLIB_NS::rezEvaluateSelfTest;

// Checks the drive self-test on two levels. The helpers at the top build raw answers (fixed-format
// sense, a progress reply, a results log page) that the table feeds straight into
// rezEvaluateSelfTest, with no drive involved. The fixture further down calls
// RezOnlineDiskDiagnostic instead, where the simulated drive keeps its test state from one call to
// the next, so the order of the actions inside those tests matters. The actions are 1 abort, 2
// short, 3 extended, 4 progress, 5 results and 6 default test.
std::vector<uint8_t> fixedSense(uint8_t key, uint8_t asc, uint8_t ascq) {
  std::vector<uint8_t> s(18, 0);
  s[0] = 0x70;
  s[2] = key;
  s[12] = asc;
  s[13] = ascq;
  return s;
}

// The progress value is stored high byte first, as a fraction of 65536: 0x8000 is one half, which
// the table expects back as 500 thousandths. Byte 15 decides whether it counts: with 0x80 it is
// used, with 0x81 the progress stays 0.
std::vector<uint8_t> progressData(uint8_t key, uint8_t asc, uint8_t ascq, uint8_t sks, uint16_t value) {
  std::vector<uint8_t> d = fixedSense(key, asc, ascq);
  d.resize(32, 0);
  d[15] = sks;
  d[16] = static_cast<uint8_t>(value >> 8);
  d[17] = static_cast<uint8_t>(value);
  return d;
}

// Builds a log page whose newest entry has its result in the low four bits of byte 8, so result 6
// gives 0x26. Bytes 20 to 22 hold sense 4/0x40/0x81, which is expected back even from a passed
// entry. A stamp of 0 makes the entry count as absent: state 2 and no sense.
std::vector<uint8_t> resultsPage(uint8_t pageByte, uint8_t result, uint16_t stamp) {
  std::vector<uint8_t> p(256, 0);
  p[0] = pageByte;
  p[8] = static_cast<uint8_t>(0x20 | result);
  p[10] = static_cast<uint8_t>(stamp >> 8);
  p[11] = static_cast<uint8_t>(stamp);
  p[20] = 0x04;
  p[21] = 0x40;
  p[22] = 0x81;
  return p;
}

// Request status 1 and 0x12 both count as a completed request. In the rows with status 4, sense
// key 5 turns the result into 31; with another key or no sense the result stays 1 and only the
// state tells of the failure.
TEST(SelfTestStateTable, EachActionsAnswer) {
  struct Case {
    const char* what;
    unsigned int action, requestStatus;
    std::vector<uint8_t> data, sense;
    uint32_t state, progress;
    uint8_t key, asc, ascq;
    unsigned int result;
  };
  const std::vector<uint8_t> none;
  const Case cases[] = {
      {"abort accepted", 1, 1, none, none, 7, 0, 0, 0, 0, 1},
      {"abort refused", 1, 4, none, fixedSense(5, 0x24, 0), 2, 0, 5, 0x24, 0, 31},
      {"short start", 2, 1, none, none, 1, 0, 0, 0, 0, 1},
      {"extended start", 3, 1, none, none, 1, 0, 0, 0, 0, 1},
      {"start without sense", 3, 4, none, none, 2, 0, 0, 0, 0, 1},
      {"default test passed", 6, 1, none, none, 5, 0, 0, 0, 0, 1},
      {"default test hardware error", 6, 4, none, fixedSense(4, 0x3E, 3), 6, 0, 4, 0x3E, 3, 1},
      {"default test other error", 6, 4, none, fixedSense(3, 0x11, 0), 2, 0, 3, 0x11, 0, 1},
      {"progress 500", 4, 0x12, progressData(2, 4, 9, 0x80, 0x8000), none, 3, 500, 2, 4, 9, 1},
      {"progress field not valid", 4, 1, progressData(2, 4, 9, 0x81, 0x8000), none, 3, 0, 2, 4, 9, 1},
      {"progress of a failed test", 4, 1, progressData(0x0B, 0x3E, 3, 0, 0), none, 7, 0, 0x0B, 0x3E, 3, 1},
      {"no condition", 4, 1, progressData(0, 0, 0, 0, 0), none, 4, 0, 0, 0, 0, 1},
      {"progress read failed", 4, 4, none, fixedSense(5, 0x20, 0), 2, 0, 5, 0x20, 0, 31},
      {"results passed", 5, 1, resultsPage(0x10, 0, 9), none, 5, 0, 4, 0x40, 0x81, 1},
      {"results aborted", 5, 0x12, resultsPage(0x10, 2, 9), none, 7, 0, 4, 0x40, 0x81, 1},
      {"results incomplete", 5, 1, resultsPage(0x10, 3, 9), none, 8, 0, 4, 0x40, 0x81, 1},
      {"results failed", 5, 1, resultsPage(0x10, 6, 9), none, 6, 0, 4, 0x40, 0x81, 1},
      {"results running", 5, 1, resultsPage(0x10, 15, 9), none, 3, 0, 4, 0x40, 0x81, 1},
      {"results reserved code", 5, 1, resultsPage(0x10, 9, 9), none, 2, 0, 4, 0x40, 0x81, 1},
      {"results time stamp 0", 5, 1, resultsPage(0x10, 0, 0), none, 2, 0, 0, 0, 0, 1},
      {"results of another page", 5, 1, resultsPage(0x0D, 0, 9), none, 2, 0, 0, 0, 0, 1},
      {"results refused", 5, 4, none, fixedSense(5, 0x24, 0), 2, 0, 5, 0x24, 0, 31},
  };
  for (const Case& c : cases) {
    DISK_DIAGNOSTIC_STATE s{};
    unsigned int result = rezEvaluateSelfTest(c.action, c.requestStatus, c.data.empty() ? nullptr : c.data.data(),
                                              c.data.size(), c.sense.data(), c.sense.size(), s);
    EXPECT_EQ(c.result, result) << c.what;
    EXPECT_EQ(c.state, s.state) << c.what;
    EXPECT_EQ(c.progress, s.progress) << c.what;
    EXPECT_EQ(c.key, s.senseKey) << c.what;
    EXPECT_EQ(c.asc, s.asc) << c.what;
    EXPECT_EQ(c.ascq, s.ascq) << c.what;
  }
}

class DiskSelfTestTest : public PassThroughTest {
 protected:
  DISK_DIAGNOSTIC_STATE run(unsigned int action, unsigned int expected = 1, void* handle = nullptr) {
    DISK_DIAGNOSTIC_STATE s;
    // The fill pattern exposes a state or sense field that the call leaves unwritten, since 0xA5
    // bytes match none of the expected values.
    memset(&s, 0xA5, sizeof s);
    REZ_STORAGE_DEVICE dev = device(0);
    EXPECT_EQ(expected, RezOnlineDiskDiagnostic(handle != nullptr ? handle : rw_, &dev, action, &s))
        << "action " << action;
    return s;
  }
};

// Each progress call moves the simulated test on by a step: 0, then 500, then finished. State 4
// says only that no test is running; the outcome has to be asked for with action 5.
TEST_F(DiskSelfTestTest, ShortTestRunsToItsResult) {
  EXPECT_EQ(1u, run(2).state);
  DISK_DIAGNOSTIC_STATE s = run(4);
  EXPECT_EQ(3u, s.state);
  EXPECT_EQ(0u, s.progress);
  s = run(4);
  EXPECT_EQ(3u, s.state);
  EXPECT_EQ(500u, s.progress);
  EXPECT_EQ(2, s.senseKey);
  s = run(4);  // finished meanwhile
  EXPECT_EQ(4u, s.state);
  EXPECT_EQ(0, s.senseKey);
  EXPECT_EQ(5u, run(5).state);
}

TEST_F(DiskSelfTestTest, AbortedAndFailedTests) {
  EXPECT_EQ(1u, run(3).state);
  EXPECT_EQ(7u, run(1).state);
  EXPECT_EQ(7u, run(5).state);  // newest entry: aborted by the command

  drive(0).model.selfTestOutcome = 5;
  // The default test answers within the same call, so no polling follows. A failing drive still
  // gives result 1, because the request itself worked; the failure is in state 6 and the sense.
  DISK_DIAGNOSTIC_STATE s = run(6);
  EXPECT_EQ(6u, s.state);
  EXPECT_EQ(4, s.senseKey);
  EXPECT_EQ(0x3E, s.asc);
  EXPECT_EQ(6u, run(5).state);
}

TEST_F(DiskSelfTestTest, RefusalsAndUnsupportedDrive) {
  EXPECT_EQ(2u, run(1, 31).state);  // nothing to abort: the drive refuses the field
  drive(0).model.selfTestSupported = false;
  DISK_DIAGNOSTIC_STATE s = run(2, 31);
  EXPECT_EQ(2u, s.state);
  EXPECT_EQ(5, s.senseKey);
  EXPECT_EQ(0x24, s.asc);

  // An action outside 1 to 6 is refused with 7, yet the record is cleared: its state reads 0 and
  // not the fill pattern.
  EXPECT_EQ(0u, run(0, 7).state);
  EXPECT_EQ(0u, run(7, 7).state);
  // Starting a test needs a handle with write access, so the read-only one gets 122.
  run(2, 122, ro_);
  DISK_DIAGNOSTIC_STATE untouched{};
  EXPECT_EQ(7u, RezOnlineDiskDiagnostic(rw_, nullptr, 2, &untouched));
  EXPECT_EQ(7u, RezOnlineDiskDiagnostic(rw_, nullptr, 2, nullptr));
}

}  // namespace
}  // namespace passthroughtest
