// The run-time property block: every setter sends exactly its one property,
// the reply's detail and completion words become the result, a failed
// transport is tried once more, the block read back reaches the general
// information, and the performance-mode parameters travel in their own block.

#include <string.h>

#include <functional>
#include <map>
#include <string>

#include "tests/rezapi/exports/settings/SettingsFixture.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"

namespace settingstest {
namespace {

// Exercises the setters of the run-time property block and the calls that read it back. A setter
// may first refresh the block to see whether its property is reported or would change; it then
// sends a block holding the property code, one valid bit and the value, and turns the reply into
// its result. The tests look at the logged blocks, at the bytes the simulator kept and at the
// handle's context. Features changed in firmwareSpec() take effect only after reopen(), while
// settings() acts on the next exchange. Performance-mode parameters are read and changed with
// separate blocks but share the refusals.
class DynamicPropertiesTest : public SettingsTest {};

// The bytes outside 8 to 11 hold 0xEE, so a setter that copied more than the four parameters would
// put nonzero bytes where the sent block must hold 0.
REZ_FAIRNESS_PARAMS fairness(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  REZ_FAIRNESS_PARAMS p;
  memset(p.bytes, 0xEE, sizeof p.bytes);  // bytes 0-7 are not the caller's parameters
  p.bytes[8] = a;
  p.bytes[9] = b;
  p.bytes[10] = c;
  p.bytes[11] = d;
  return p;
}

TEST_F(DynamicPropertiesTest, EachSetterSendsExactlyItsOnePropertyAndTheControllerTakesIt) {
  // What the checks of some setters need: the properties the controller
  // reports and the SSD-cache option bits (write currently on, no tunables
  // bit); and what the controller offers: HBA mode, the controller-wide
  // drive write cache and the link rate.
  report(18);
  report(19);
  report(32);
  // These option bits must be in place before the reopen, because the setters judge them by what
  // the handle learned when it was opened.
  firmwareSpec().firmware.supplementWords[144] |=
      (1u << 7) | (1u << 9) | (1u << 15) | (1u << 16) | (1u << 26) | (1u << 27);
  reopen();
  // Some values are recoded on the way. Task priority 1 with the flag for running tasks becomes 1
  // << 1 | 1 = 3, while priority 0 has code 2 and becomes 4. Functional mode 1 is sent as 6 and
  // mode 3 as 0; link rates 6 and 3 are sent as 0x0A and 0x0B. The flush rate is cut to 16 bits,
  // so 0x12345 arrives as 0x2345.
  const struct {
    const char* name;
    std::function<unsigned int(void*)> call;
    uint32_t code;
    // Offsets count from the start of the block, and numbers are little-endian: -60 is 0xFFFFFFC4
    // and starts with 0xC4. In the stay-awake rows the word at 92 is the low seven day bits
    // shifted left by 6 plus bit 5, giving 0x1FE0 for 0xFF; with equal start and stop bit 5 is
    // clear and day mask 3 gives 0xC0. An empty map means that the value itself is 0, so only the
    // code and valid bit tell what is set.
    std::map<size_t, uint8_t> field;  // every other byte past the header is 0
  } cases[] = {
      {"task priority 1, running tasks too", [](void* h) { return RezSetDefaultLDTaskPriority(h, 1, true); }, 0,
       {{44, 3}}},
      {"task priority 0", [](void* h) { return RezSetDefaultLDTaskPriority(h, 0, false); }, 0, {{44, 4}}},
      {"write-cache policy", [](void* h) { return RezSetGlobalPhysicalDevicesWriteCachePolicy(h, 2); }, 3,
       {{52, 2}}},
      {"performance mode", [](void* h) { return RezSetPerformanceMode(h, 3); }, 10, {{88, 3}}},
      {"spin-up limits", [](void* h) { return RezSetPMSpinupLimits(h, 4, 6); }, 15, {{104, 4}, {108, 6}}},
      {"UTC difference", [](void* h) { return RezSetPMUTCToLocalTimeDiff(h, -60); }, 16,
       {{112, 0xC4}, {113, 0xFF}, {114, 0xFF}, {115, 0xFF}}},
      {"stay-awake period, newer form", [](void* h) { return RezSetPMStayAwakePeriod(h, 60, 600, 1, 0xFF); }, 18,
       {{92, 0xE0}, {93, 0x1F}, {96, 60}, {100, 0x58}, {101, 0x02}}},
      {"stay-awake start equals stop", [](void* h) { return RezSetPMStayAwakePeriod(h, 90, 90, 1, 0x03); }, 18,
       {{92, 0xC0}, {96, 90}, {100, 90}}},
      {"SATA NCQ", [](void* h) { return RezSetSataNCQ(h, true); }, 19, {{48, 0x20}}},
      {"flush and fetch rate", [](void* h) { return RezSetVandrellFlushAndFetchRate(h, 0x12345); }, 21,
       {{54, 0x45}, {55, 0x23}}},
      {"read and write factors", [](void* h) { return RezSetVandrellRWFactor(h, 3, 0xFE); }, 22,
       {{58, 3}, {59, 0xFE}}},
      {"dirty-page threshold", [](void* h) { return RezSetDirtyPageThresholdValue(h, 70); }, 23, {{120, 70}}},
      {"SSD-cache write off", [](void* h) { return RezSetVandrellWrite(h, false); }, 24, {}},
      {"functional mode 1", [](void* h) { return RezSetFunctionalMode(h, 1); }, 25, {{121, 6}}},
      {"functional mode 3", [](void* h) { return RezSetFunctionalMode(h, 3); }, 25, {}},
      {"background check on", [](void* h) { return RezSetVandrellBgCheck(h, true); }, 32, {{48, 0x80}}},
      {"cache preservation", [](void* h) { return RezSetDDRCachePreservation(h, true); }, 35, {{49, 0x01}}},
      {"monitor log severity", [](void* h) { return RezSetMonitorLogSeverityLevel(h, 5); }, 39, {{185, 5}}},
      {"link rate 6", [](void* h) { return RezSetGlobalMaxSASPhyLinkRate(h, 6); }, 40, {{184, 0x0A}}},
      {"link rate 3", [](void* h) { return RezSetGlobalMaxSASPhyLinkRate(h, 3); }, 40, {{184, 0x0B}}},
      {"connector modes", [](void* h) { return RezSetConnectorFunctionalMode(h, 0x87654321u); }, 46,
       {{200, 0x21}, {201, 0x43}, {202, 0x65}, {203, 0x87}}},
      {"fairness mode", [](void* h) { return RezSetFairnessMode(h, 1); }, 47, {{208, 1}}},
      {"fairness parameters", [](void* h) { return RezSetFairnessParameters(h, fairness(1, 2, 3, 255)); }, 47,
       {{208, 2}, {212, 1}, {214, 2}, {216, 3}, {218, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.clearFibLog();
    ASSERT_EQ(1u, c.call(rw_));
    const auto sent = sentBlocks(VM_SetDynAdapProps);
    ASSERT_EQ(1u, sent.size());
    const std::vector<uint8_t>& block = sent[0];
    EXPECT_EQ(26u, recordU32(block.data(), 0));
    EXPECT_EQ(c.code, recordU32(block.data(), 36));
    // All 64 valid bits are checked, since a stray one would make the controller take over a
    // property the caller did not mean to set.
    for (unsigned int n = 0; n < 64; ++n) {
      EXPECT_EQ(n == c.code, dynPropValid(block.data(), n)) << "valid bit " << n;
    }
    for (size_t i = 12; i < 480; ++i) {
      // Bytes 36 to 39 hold the property code, already compared above.
      if (i >= 36 && i < 40) continue;
      const auto expected = c.field.find(i);
      EXPECT_EQ(expected == c.field.end() ? 0 : expected->second, block[i]) << "byte " << i;
    }
    for (const auto& byte : c.field) {
      // The kept block collects the rows, and several properties share a byte: byte 48 has 0x20
      // from NCQ and later 0x80 from the background check. So only the bits of this row are
      // compared.
      EXPECT_EQ(byte.second, settings().properties[byte.first] & byte.second) << "kept " << byte.first;
    }
  }
}

// The rows leave out one condition each: a property that is not reported, an option bit that is
// missing, or a value that is already in force. Without property 18 the stay-awake setter uses its
// older form, which does not accept enable 1.
TEST_F(DynamicPropertiesTest, SetterChecksRefuseWithoutSending) {
  firmwareSpec().firmware.supplementWords[144] |= 1u << 15;  // SSD-cache write on, tunables bit clear
  const struct {
    const char* name;
    std::function<unsigned int(void*)> call;
    unsigned int status;
  } cases[] = {
      {"functional mode 6", [](void* h) { return RezSetFunctionalMode(h, 6); }, REZ_STS_FUNCTIONAL_MODE_INVALID},
      {"stay-awake, older form, enable 1", [](void* h) { return RezSetPMStayAwakePeriod(h, 1, 2, 1, 0); },
       REZ_STS_INVALID_OPERATION},
      {"SATA NCQ not reported", [](void* h) { return RezSetSataNCQ(h, true); }, REZ_STS_NOT_SUPPORTED},
      {"background check not reported", [](void* h) { return RezSetVandrellBgCheck(h, true); },
       REZ_STS_NOT_SUPPORTED},
      {"SSD-cache write already on", [](void* h) { return RezSetVandrellWrite(h, true); },
       REZ_STS_VANDRELL_WRITE_UNCHANGED},
      {"flush rate without its option", [](void* h) { return RezSetVandrellFlushAndFetchRate(h, 1); },
       REZ_STS_NOT_SUPPORTED},
  };
  reopen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.clearFibLog();
    EXPECT_EQ(c.status, c.call(rw_));
    EXPECT_TRUE(sentBlocks(VM_SetDynAdapProps).empty());
  }
  report(32);
  // This is changed after the reopen, so the setter has to read the block afresh to notice that
  // the value is already in force.
  settings().properties[48] = 0x80;  // the check already runs
  EXPECT_EQ(REZ_STS_VANDRELL_BGCHECK_UNCHANGED, RezSetVandrellBgCheck(rw_, true));
}

TEST_F(DynamicPropertiesTest, ReplyDetailAndCompletionWordBecomeTheResult) {
  // The completion word is judged first: 3 gives 72 even with detail 430, which alone would give
  // 644. A detail that is not in the list, such as 999, counts as success.
  const struct {
    uint32_t completion, detail;
    unsigned int result;
  } cases[] = {{0, 285, 688}, {0, 430, 644}, {0, 433, 676}, {0, 434, 677}, {0, 437, 686},
               {0, 440, 702}, {0, 441, 737}, {0, 999, 1},   {3, 430, 72},  {3, 0, 72}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.completion << "/" << c.detail);
    settings().propertyRefusal = std::make_pair(c.completion, c.detail);
    EXPECT_EQ(c.result, RezSetPerformanceMode(rw_, 2));
  }
}

TEST_F(DynamicPropertiesTest, AFailedTransportIsTriedOnceMore) {
  // One failure is absorbed by the second attempt. The log counts the failed attempt too, hence
  // two blocks for one successful call.
  sim_.failIoctl(REZCTL_SENDFIB, EIO, 1);
  EXPECT_EQ(1u, RezSetPerformanceMode(rw_, 2));
  EXPECT_EQ(2u, sentBlocks(VM_SetDynAdapProps).size());
  EXPECT_EQ(2u, recordU32(settings().properties.data(), 88));

  sim_.clearFibLog();
  // With two failures both attempts are used up and the caller gets 479. The mode still reads 2
  // from the first half of the test, so the 4 did not reach the controller.
  sim_.failIoctl(REZCTL_SENDFIB, EIO, 2);
  EXPECT_EQ(479u, RezSetPerformanceMode(rw_, 4));
  EXPECT_EQ(2u, sentBlocks(VM_SetDynAdapProps).size());
  EXPECT_EQ(2u, recordU32(settings().properties.data(), 88));
}

TEST_F(DynamicPropertiesTest, FrameAndFeatureRefusals) {
  void* ro = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &ro));
  EXPECT_EQ(122u, RezSetPerformanceMode(ro, 1));
  EXPECT_EQ(1u, RezCloseAdapter(ro));

  context(rw_)->bPaused = 1;
  EXPECT_EQ(129u, RezSetPerformanceMode(rw_, 1));
  context(rw_)->bPaused = 0;

  void* older = nullptr;  // no feature bits: neither block is known
  ASSERT_EQ(1u, open("kes1", REZ_ACC_LL_READ_WRITE, &older));
  sim_.clearFibLog();
  EXPECT_EQ(31u, RezSetPerformanceMode(older, 1));
  PERF_MODE_PARAMS record = {};
  EXPECT_EQ(31u, RezGetSPMParameters(older, &record));
  // Both calls are turned down from the feature bits alone, without asking the controller.
  EXPECT_EQ(0u, sentFibs(500));
  EXPECT_EQ(1u, RezCloseAdapter(older));
  // A pointer that no open call returned has to be recognised before anything is read through it.
  EXPECT_EQ(REZ_STS_INVALID_HANDLE, RezSetPerformanceMode(reinterpret_cast<void*>(0x5151), 1));
}

TEST_F(DynamicPropertiesTest, AFailedRefreshIsReportedNotTakenAsSuccess) {
  report(18);
  sim_.failIoctl(REZCTL_SENDFIB, EIO, 2);  // the refresh's first question, twice
  // The setter needs the refresh to choose between the older and newer form. When that fails it
  // must stop, not guess a form, so no set block follows.
  EXPECT_EQ(479u, RezSetPMStayAwakePeriod(rw_, 60, 120, 1, 1));
  EXPECT_TRUE(sentBlocks(VM_SetDynAdapProps).empty());
}

TEST_F(DynamicPropertiesTest, GeneralInformationCarriesTheBlockAndTheDeviceCachePolicy) {
  unsigned char* p = settings().properties.data();
  report(0);
  report(10);
  report(40);
  // The stored word is (3 << 1) | 1 = 7. The context afterwards holds (2 << 1) | 1 = 5, with the
  // controller's code already turned into the caller's number, and byte 184 is likewise turned
  // back from 0x0A into link rate 6.
  setRecordU32(p, 44, (3u << 1) | 1u);  // priority code 3: the caller's 2, flag kept
  setRecordU32(p, 88, 5);
  p[184] = 0x0A;
  settings().deviceCachePolicy = 2;
  REZ_GENERAL_INFO2 gi;
  RezGetGeneralInformation2(rw_, &gi, 0);
  EXPECT_EQ((2u << 1) | 1u, recordU32(context(rw_)->dynamicProperties, 44));
  EXPECT_EQ(2u, gi.u32(2556));
  EXPECT_EQ(5u, gi.u32(2560));
  EXPECT_EQ(6u, gi.u8(2744));
  EXPECT_EQ(2u, gi.u32(GI_DEVICE_CACHE_POLICY));

  setRecordU32(p, 44, 2u << 1);  // code 2: the caller's 0
  settings().deviceCachePolicy = 1;
  RezGetGeneralInformation2(rw_, &gi, 0);
  EXPECT_EQ(0u, gi.u32(2556));
  EXPECT_EQ(1u, gi.u32(GI_DEVICE_CACHE_POLICY));

  settings().deviceCachePolicy = 3;  // the stored copy keeps the last refresh's policy
  setRecordU32(p, 88, 6);
  // With the last argument 1 the property block is still read anew, so the performance mode
  // becomes 6, but the device cache policy is the 1 saved by the call before and not the new 3.
  RezGetGeneralInformation2(rw_, &gi, 1);
  EXPECT_EQ(1u, gi.u32(GI_DEVICE_CACHE_POLICY));
  EXPECT_EQ(6u, gi.u32(2560));
}

TEST_F(DynamicPropertiesTest, PerformanceModeParameters) {
  SimSpmMode mode;
  // Bits 4 to 7 and 32 to 35 are the tunables this mode reports. Mode 3 is the same apart from not
  // being open to the user.
  mode.mask = 0x0000000F000000F0ULL;
  for (size_t i = 0; i < mode.values.size(); ++i) mode.values[i] = static_cast<uint8_t>(i + 1);
  settings().spmModes[2] = mode;
  SimSpmMode fixed = mode;
  fixed.userTunable = false;
  settings().spmModes[3] = fixed;

  PERF_MODE_PARAMS record = {};
  // Byte 2 is an input: it selects the mode to read.
  record.bytes[2] = 2;
  ASSERT_EQ(1u, RezGetSPMParameters(rw_, &record));
  EXPECT_EQ(1u, recordU16(record.bytes, 0));
  EXPECT_EQ(0u, recordU32(record.bytes, 4));
  EXPECT_EQ(mode.mask, recordU64(record.bytes, 8));
  // The values start at record byte 16, so record bytes 20, 24 and 36 are values 4, 8 and 20 in
  // the checks below.
  EXPECT_EQ(0, memcmp(record.bytes + 16, mode.values.data(), 48));

  // Changing: byte 20 bits 0-7 under mask bits 0-7, bytes 24-35 under 32-43, the word at 36 under 44.
  record.bytes[20] = 0x5A;
  record.bytes[24] = 77;
  setRecordU32(record.bytes, 36, 0xA1B2C3D4u);
  // Selects bits 0 to 7, bit 32 and bit 44. Bits 0 to 3 and 44 are not in the mask the mode
  // reported, and the change is still accepted, so that reported mask is not the limit for a
  // change.
  setRecordU64(record.bytes, 8, 0x00001001000000FFULL);
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezSetSPMParameters(rw_, &record));
  const auto change = sentBlocks(VM_SetSPMParameters);
  ASSERT_EQ(1u, change.size());
  EXPECT_EQ(1u, change[0][4]);
  EXPECT_EQ(2u, change[0][5]);
  EXPECT_EQ(1u, recordU16(change[0].data(), 6));
  const SimSpmMode& now = settings().spmModes[2];
  EXPECT_EQ(0x5A, now.values[4]);
  EXPECT_EQ(77, now.values[8]);
  EXPECT_EQ(mode.values[9], now.values[9]);  // mask bit 33 clear: untouched
  EXPECT_EQ(0xA1B2C3D4u, recordU32(now.values.data(), 20));

  // Mask 0x100 is bit 8, which lies outside the tunables selected by the default record. Mode 3
  // gets the same mask but is answered as not tunable, so that check comes before the one on the
  // mask.
  const struct {
    const char* name;
    uint8_t mode;
    uint64_t mask;
    unsigned int status;
  } refusals[] = {
      {"mask outside the tunables", 2, 0x100, REZ_STS_SPM_BAD_MASK},
      {"empty mask", 2, 0, REZ_STS_SPM_EMPTY_MASK},
      {"mode not user tunable", 3, 0x100, REZ_STS_SPM_NOT_TUNABLE},
      {"mode the controller lacks", 9, 1, REZ_STS_SPM_NOT_SUPPORTED_MODE},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    sim_.clearFibLog();
    PERF_MODE_PARAMS change = {};
    change.bytes[2] = r.mode;
    setRecordU64(change.bytes, 8, r.mask);
    EXPECT_EQ(r.status, RezSetSPMParameters(rw_, &change));
    // The mode's current parameters are fetched first, and the refusal follows from them and the
    // mask; the change block is not sent.
    EXPECT_EQ(1u, sentBlocks(VM_GetSPMParameters).size());
    EXPECT_TRUE(sentBlocks(VM_SetSPMParameters).empty());
  }

  settings().spmModes[2].version = 2;
  // On an unknown version the caller's record must stay as it was, including the mode in byte 2,
  // so it is compared whole with a copy.
  PERF_MODE_PARAMS untouched;
  memset(untouched.bytes, 0x33, sizeof untouched.bytes);
  untouched.bytes[2] = 2;
  PERF_MODE_PARAMS copy = untouched;
  EXPECT_EQ(REZ_STS_SPM_VERSION, RezGetSPMParameters(rw_, &copy));
  EXPECT_EQ(0, memcmp(untouched.bytes, copy.bytes, sizeof copy.bytes));
}

// The defaults need no controller, so a null handle is accepted. The mask covers bits 0 to 7 and
// 32 to 44, 21 tunables in all. The record starts filled with 0x77 and is compared whole, so bytes
// without a default must be set to 0, not skipped.
TEST(SpmDefaults, DefaultRecordSelectsEveryTunable) {
  PERF_MODE_PARAMS record;
  memset(record.bytes, 0x77, sizeof record.bytes);
  EXPECT_EQ(1u, RezGetSPMParametersDefault(nullptr, &record));
  PERF_MODE_PARAMS expected = {};
  expected.bytes[2] = 0xFF;
  setRecordU64(expected.bytes, 8, 0x00001FFF000000FFULL);
  setRecordU32(expected.bytes, 16, 0xFFFFFFFFu);
  expected.bytes[20] = 0xBA;
  expected.bytes[27] = 10;
  EXPECT_EQ(0, memcmp(expected.bytes, record.bytes, sizeof record.bytes));
}

}  // namespace
}  // namespace settingstest
