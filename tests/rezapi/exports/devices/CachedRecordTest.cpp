// The cached path's own fields: the record's further words and flags passed
// on, the eight 4-bit values, and the CT 265 question of controllers that
// have it.

#include "tests/rezapi/exports/devices/DeviceInfoFixture.h"

namespace devicetest {
namespace {

// Sets words in a simulated drive's record and option bits in the simulated firmware, then
// compares what RezGetStorageDeviceInfo reports with them. Both tests reopen the adapter after
// changing option bits, so that the queried handle was opened with them in place. The CT 265 test
// also counts commands in the log, which tells a question never asked from one that was refused.
constexpr uint32_t kThirdOptionsWord = 196;  // supplement byte of the third option word
constexpr uint32_t kDeviceStateWords = 1u << 2;
constexpr uint32_t kDriveFlags = 1u << 6;
constexpr uint32_t kCt265 = 1u << 3;

class CachedRecordTest : public CachedDeviceTest {
 protected:
  // Clearing handle_ between the two calls keeps a failed open from leaving the closed handle
  // behind.
  void reopen() {
    EXPECT_EQ(1u, RezCloseAdapter(handle_));
    handle_ = nullptr;
    ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &handle_));
  }
  size_t sentCt265() const {
    size_t n = 0;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.vmClass == 2 && r.ctCode == 265) ++n;
    }
    return n;
  }
};

TEST_F(CachedRecordTest, PassesOnTheRecordsWordsFlagsAndNibbles) {
  spec().firmware.supplementWords[kSecondOptionsWord] |= kDeviceStateWords | kDriveFlags;
  // Flags: bytes 68-70 = 0xF0 (bits 4-7), 0x03, 0x01.
  spec().drives[1].identity.recordWords = {{68, 0x000103F0u}, {304, 0x30}, {312, 0x31}, {320, 0x32},
                                           {352, 0x51},       {356, 0x52}, {368, 0x68}, {372, 0x72},
                                           {400, 0x87654321u}, {404, 0x53}};
  reopen();
  const REZ_STORAGE_DEVICE sas = device(0, 1);
  // The second round repeats the query with a freshly zeroed structure, so an answer that is right
  // only the first time fails.
  for (int round = 0; round < 2; ++round) {
    REZ_STORAGE_DEVICE_INFO info{};
    ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &sas, &info));
    // The word at 400 is split from its lowest four bits up: 0x87654321 gives 1 first and 8 last.
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}),
              std::vector<uint8_t>(info.bytes + SDI_NIBBLES, info.bytes + SDI_NIBBLES + 8));
    EXPECT_EQ(0x51u, word(info, SDI_DEVICE_STATE));
    EXPECT_EQ(0x52u, word(info, SDI_DEVICE_OPTIONS));
    EXPECT_EQ(0x53u, word(info, SDI_CACHED_WORD));
    EXPECT_EQ(0x30u, recordU64(info.bytes, SDI_CACHED_VALUES));
    EXPECT_EQ(0x31u, recordU64(info.bytes, SDI_CACHED_VALUES + 8));
    EXPECT_EQ(0x32u, word(info, SDI_CACHED_WORD_320));
    EXPECT_EQ(1u, word(info, SDI_DEVICE_HANDLE));  // bus 0, lun 0, target 1
    EXPECT_EQ(0x68u, word(info, SDI_CACHED_WORDS_368));
    EXPECT_EQ(0x72u, word(info, SDI_CACHED_WORDS_368 + 4));
    EXPECT_EQ(512u, word(info, SDI_BLOCK_SIZE_COPY));
    const uint32_t flags[] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 1};
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(flags[i], word(info, SDI_FLAGS + 4 * i)) << "flag " << i;
    EXPECT_EQ(0u, word(info, SDI_BLINKING));
    EXPECT_EQ(1u, word(info, SDI_PARTITION_STATE));
  }
}

TEST_F(CachedRecordTest, AsksCt265OnlyWhereTheControllerHasIt) {
  // r[0] is the status, where 218 is accepted and 219 refused; r[2] is the value the caller gets.
  SimScript answer;
  answer.r[0] = 218;
  answer.r[1] = 1;
  answer.r[2] = 0x77;
  sim_.controller(0).engine().script(265, answer);
  const REZ_STORAGE_DEVICE first = device(0, 0);
  REZ_STORAGE_DEVICE_INFO info{};
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &first, &info));
  // An accepted answer is already scripted, so the zeros come from not asking.
  EXPECT_EQ(0u, sentCt265());
  EXPECT_EQ(0u, info.bytes[SDI_CT265_VALID]);

  spec().firmware.supplementWords[kThirdOptionsWord] |= kCt265;
  reopen();
  // Cleared after the reopen, so that commands sent while opening are not counted.
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &first, &info));
  EXPECT_EQ(1u, sentCt265());
  EXPECT_EQ(1u, info.bytes[SDI_CT265_VALID]);
  EXPECT_EQ(0x77u, word(info, SDI_CT265_ANSWER));

  answer.r[0] = 219;  // refused: the fields stay 0 and the query still succeeds
  sim_.controller(0).engine().clearScripts();
  sim_.controller(0).engine().script(265, answer);
  // info still holds 1 and 0x77 from the query before, so the zeros below show that the call
  // resets both fields.
  ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &first, &info));
  EXPECT_EQ(0u, info.bytes[SDI_CT265_VALID]);
  EXPECT_EQ(0u, word(info, SDI_CT265_ANSWER));
}

}  // namespace
}  // namespace devicetest
