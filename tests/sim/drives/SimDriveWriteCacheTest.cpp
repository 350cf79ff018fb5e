// A drive's write cache on the simulated controller, seen with raw requests
// below the library: the policy CT 203 sets is the one CT 204 reports, the
// one the drive's cached device record (CT 248) carries and the one the
// drive itself shows in its caching mode page (the controller applies the
// policy to the drive).

#include <cstdint>
#include <vector>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/sim/scenarios/SimRawDeviceRequests.h"

namespace transporttest {
namespace {

constexpr uint32_t kPolicyAnswered = 218;
// The drive at bus 0, target 0.
constexpr uint32_t kPolicyDrive = 0;
// The cached record's write-cache byte: on, off.
constexpr size_t kCachedWriteCacheByte = 38;
constexpr uint8_t kCachedCacheOn = 2, kCachedCacheOff = 3;
// MODE SENSE(6) of the caching page without block descriptors: WCE is bit 2
// of the page's byte 2, after the 4-byte header.
constexpr size_t kCachingFlagsByte = 4 + 2;
constexpr uint8_t kWriteCacheEnabled = 0x04;

// The rich controller with its device configuration cached, setting each
// drive's write-cache policy (supplement feature bit 2).
SimScenario drivePoliciesCached() {
  SimScenario scenario = simRichScenario(SimRichProfile::Cached);
  scenario.controllers.front().identity.supplementFeatures |= 1u << 2;
  return scenario;
}

class SimDriveWriteCacheTest : public SimRawDeviceRequests {
 protected:
  SimDriveWriteCacheTest() : SimRawDeviceRequests(drivePoliciesCached()) {}

  // CT 203: the reply's status word.
  uint32_t setPolicy(uint32_t on) {
    uint32_t w0 = kPolicyDrive, w1 = on, w2 = 0;
    CT_SendReceiveFIB(&ctx_, 203, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 0);
    return w0;
  }
  // CT 204: the policy word.
  uint32_t reportedPolicy() {
    uint32_t w0 = kPolicyDrive, w1 = 0, w2 = 0;
    EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 204, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 0));
    return w1;
  }
  // CT 248: the drive's cached device record.
  uint8_t cachedWriteCache() {
    std::vector<uint8_t> record(440, 0);
    uint32_t w0 = kPolicyDrive, w1 = 0, w2 = kPolicyAnswered;
    EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 248, &w0, &w1, &w2, nullptr, 0, record.data(), 440, 0));
    return record[kCachedWriteCacheByte];
  }
  // The drive's own WCE bit, through the driver's raw SCSI request.
  bool driveCachesWrites() {
    const Answer page = scsi(0, kPolicyDrive, {0x1A, 0x08, 0x08, 0x00, 0xFC, 0x00}, 252);
    EXPECT_EQ(0u, page.scsiStatus);
    return page.data.size() > kCachingFlagsByte && (page.data[kCachingFlagsByte] & kWriteCacheEnabled) != 0;
  }
};

TEST_F(SimDriveWriteCacheTest, ThePolicySetIsReportedByBothReads) {
  for (uint32_t on : {0u, 1u, 0u}) {
    SCOPED_TRACE(on);
    ASSERT_EQ(kPolicyAnswered, setPolicy(on));
    EXPECT_EQ(on, reportedPolicy());
    EXPECT_EQ(on != 0 ? kCachedCacheOn : kCachedCacheOff, cachedWriteCache());
    EXPECT_EQ(on != 0, driveCachesWrites());
  }
  // A policy other than on or off is refused and changes nothing.
  EXPECT_NE(kPolicyAnswered, setPolicy(2));
  EXPECT_EQ(kCachedCacheOff, cachedWriteCache());
  EXPECT_FALSE(driveCachesWrites());
}

}  // namespace
}  // namespace transporttest
