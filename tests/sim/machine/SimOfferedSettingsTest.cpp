// The simulated controller takes a change of its run-time properties (the
// property block, container-command class 26) only for a setting it offers,
// as its capability bits report it; sent raw, below the library.

#include <string.h>

#include <array>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezFib.h"
#include "sim/machine/SimController.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace {

constexpr uint32_t kPropertyBlockFeature = 1u << 16;
constexpr size_t kOptions3Word = 144;

class SimOfferedSettingsTest : public SimTest {
 protected:
  SimOfferedSettingsTest() : SimTest(withPropertyBlock()) {}
  void SetUp() override { openChannel(false); }

  static SimScenario withPropertyBlock() {
    SimScenario scenario = SimScenario::single();
    scenario.controllers.front().identity.supplement = true;
    scenario.controllers.front().identity.supplementFeatures |= kPropertyBlockFeature;
    return scenario;
  }
  SimControllerSpec& spec() { return sim_.controller(0).spec(); }
  std::array<uint8_t, 480>& block() { return spec().firmware.settings.properties; }

  // One property's change, as a 512-byte FIB 500 carrying the block: the
  // completion word of the reply.
  uint32_t change(uint32_t code, size_t offset, uint8_t value) {
    _FIB fib;
    memset(fib.bytes, 0, sizeof fib.bytes);
    setFibStateFlags(fib.bytes, FIB_STATE_FLAGS_SEND);
    setFibCommand(fib.bytes, 500);
    setFibStructType(fib.bytes, FIB_STRUCT_TYPE_FIB);
    setFibSize(fib.bytes, 480);
    setFibFibSize(fib.bytes, 512);
    unsigned char* data = fib.bytes + 32;
    setRecordU32(data, 0, 26);
    data[4 + code / 8] = static_cast<unsigned char>(1u << (code % 8));
    setRecordU32(data, 36, code);
    data[offset] = value;
    EXPECT_EQ(0, sim_.ioctl(ctx_.pCommContext->fd, REZCTL_SENDFIB, &fib));
    return recordU32(data, 0);
  }
};

TEST_F(SimOfferedSettingsTest, ASettingIsTakenOnlyWhereTheControllerOffersIt) {
  constexpr uint32_t kRefused = 22;
  const struct {
    const char* what;
    uint32_t code;
    size_t offset;
    uint8_t value;
    bool adapterOption;  // else a bit of the second supported-options word
    uint32_t offeredBy;  // 0: offered by every controller with the block
  } rows[] = {
      {"drive write-cache policy", 3, 52, 1, false, 1u << 26},
      {"statistics collection", 11, 48, 0x10, true, 1u << 26},
      {"SSD-cache fetch rate", 21, 54, 20, false, 1u << 7},
      {"SSD-cache fetch rate, third generation", 21, 54, 21, false, 1u << 17},
      {"SSD-cache balance factors", 22, 58, 3, false, 1u << 9},
      {"SSD-cache dirty-page threshold", 23, 120, 40, false, 1u << 15},
      {"SSD-cache write, first generation", 24, 48, 0x40, false, 1u << 6},
      {"functional mode", 25, 121, 3, false, 1u << 16},
      {"link rate", 40, 184, 0x0A, false, 1u << 27},
      {"connector functional modes", 46, 200, 0x21, true, 1u << 25},
      {"performance mode", 10, 88, 3, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    uint32_t& word = row.adapterOption ? spec().identity.adapterOptions
                                       : spec().firmware.supplementWords[kOptions3Word];
    word &= ~row.offeredBy;
    block().fill(0);
    const std::array<uint8_t, 480> before = block();
    if (row.offeredBy != 0) {
      EXPECT_EQ(change(row.code, row.offset, row.value), kRefused);
      EXPECT_EQ(block(), before);
    }
    word |= row.offeredBy;
    EXPECT_EQ(change(row.code, row.offset, row.value), 0u);
    EXPECT_EQ(block()[row.offset], row.value);
    EXPECT_NE(block()[4 + row.code / 8] & (1u << (row.code % 8)), 0u) << "reported from now on";
    word &= ~row.offeredBy;
  }
}

}  // namespace
}  // namespace transporttest
