// The machine of two rich controllers and an older third one, read with raw
// requests below the library: the rich controllers announce and answer
// their connector maps, the third announces no supplement and its
// connector-map request fails.

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezFib.h"
#include "sim/scenarios/SimThreeControllersScenario.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace {

class ThreeControllersRaw : public SimTest {
 protected:
  ThreeControllersRaw() : SimTest(simTwoRichControllersAndAnOlderOne()) {}
  void TearDown() override {
    closeOwn();
    SimTest::TearDown();
  }

  // Opens controller n's channel on this test's own context.
  void open(const wchar_t* name, bool largeFibs) {
    closeOwn();
    own_.generalInfo.setFibSizes(largeFibs);
    ASSERT_EQ(1, faos_OpenChannelToAdapter(&own_, name));
    large_ = largeFibs;
  }
  // The data area of the reply to a fixed identity question.
  std::vector<uint8_t> ask(uint16_t command) {
    _FIB f;
    memset(f.bytes, 0, sizeof f.bytes);
    setFibStateFlags(f.bytes, FIB_STATE_FLAGS_SEND);
    setFibCommand(f.bytes, command);
    setFibStructType(f.bytes, FIB_STRUCT_TYPE_FIB);
    setFibSize(f.bytes, 4);
    setFibFibSize(f.bytes, large_ ? 2048 : 512);
    EXPECT_EQ(0, sim_.ioctl(own_.pCommContext->fd, large_ ? REZCTL_SEND_LARGE_FIB : REZCTL_SENDFIB, &f));
    return std::vector<uint8_t>(f.bytes + 32, f.bytes + 32 + 64);
  }

 private:
  void closeOwn() {
    if (own_.pCommContext != nullptr) faos_CloseChannelToAdapter(&own_);
    if (own_.hApiMutex != nullptr) {
      faos_DestroyMutex(own_.hApiMutex);
      own_.hApiMutex = nullptr;
    }
  }
  REZAPI_CONTEXT own_;
  bool large_ = true;
};

TEST_F(ThreeControllersRaw, OnlyTheRichControllersHaveConnectorMaps) {
  constexpr uint32_t kConnectorMapFeature = 1u << 8;
  for (const wchar_t* rich : {L"kes0", L"kes1"}) {
    open(rich, true);
    EXPECT_NE(0u, recordU32(ask(706).data(), 36) & kConnectorMapFeature);
    const std::vector<uint8_t> map = ask(708);
    EXPECT_EQ(1u, recordU32(map.data(), 0));  // the request succeeded
    EXPECT_EQ(2, map[5]);                     // two connectors
  }
  open(L"kes2", false);
  EXPECT_EQ(0u, recordU32(ask(706).data(), 36) & kConnectorMapFeature);
  EXPECT_EQ(0u, recordU32(ask(708).data(), 0));
}

}  // namespace
}  // namespace transporttest
