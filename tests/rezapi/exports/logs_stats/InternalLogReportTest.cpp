// A controller that hands out its internal logs, read with the controller
// API's own requests: the open finds the extraction announced, and each log's
// description and data are the ones the controller holds, in its order.

#include <string.h>

#include <string>
#include <vector>

#include "rezapi/exports/logs_stats/RezControllerLogs.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "sim/scenarios/SimInternalLogReport.h"
#include "tests/rezapi/exports/logs_stats/LogsFixture.h"

namespace logstest {
namespace {

const std::string kEvents = "00:01 boot\n00:02 drives found\n";

std::vector<uint8_t> trace() {
  std::vector<uint8_t> bytes(5000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

class LogExtractingController : public LogsTest {
 protected:
  void SetUp() override {
    // The trace is larger than a FIB's data area and comes by transfer.
    simReportInternalLogs(firmwareSpec(), {{"boot trace", kSimBinaryLog, trace()},
                                           {"events", kSimTextLog, {kEvents.begin(), kEvents.end()}}});
    LogsTest::SetUp();
  }
};

TEST_F(LogExtractingController, AnnouncesTheExtractionAndDescribesEachLogBySizeFormatAndName) {
  EXPECT_NE(0u, context(rw_)->generalInfo.supportedOptions3() & kSimLogExtraction);

  const struct {
    const char* name;
    uint8_t format;
    std::vector<uint8_t> data;
  } expected[] = {{"boot trace", kSimBinaryLog, trace()},
                  {"events", kSimTextLog, {kEvents.begin(), kEvents.end()}}};
  for (uint32_t id = 0; id < 2; ++id) {
    unsigned char info[23] = {};
    ASSERT_EQ(1u, RezGetControllerInternalLogInfo(rw_, id, info, sizeof info)) << id;
    EXPECT_EQ(expected[id].data.size(), recordU32(info, 2)) << id;
    EXPECT_EQ(expected[id].format, info[6]) << id;
    const char* name = reinterpret_cast<const char*>(info + 7);
    EXPECT_EQ(expected[id].name, std::string(name, strnlen(name, 16)));
    std::vector<uint8_t> out(expected[id].data.size(), 0);
    ASSERT_EQ(1u, RezGetControllerInternalLogData(rw_, id, out.data(), static_cast<unsigned int>(out.size()))) << id;
    EXPECT_EQ(expected[id].data, out) << id;
  }
  // Past the last log the description is empty.
  unsigned char past[23];
  memset(past, 0xA5, sizeof past);
  RezGetControllerInternalLogInfo(rw_, 2, past, sizeof past);
  EXPECT_EQ(0u, recordU32(past, 2));
}

}  // namespace
}  // namespace logstest
