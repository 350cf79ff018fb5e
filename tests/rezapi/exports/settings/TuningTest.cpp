// Error-tunable sets and profiles, the hardware diagnostic test, and the
// SerDes, equaliser and PBSI requests.

#include <string.h>

#include "tests/rezapi/exports/settings/SettingsFixture.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/settings/RezTuning.h"

namespace settingstest {
namespace {

// Each test sets up the simulated controller's answers through settings(), calls the exported
// functions on the read-write handle rw_, and checks the returned status together with what was
// sent, stored or written to the caller's record. Where a call must leave bytes alone, the record
// is first filled with a marker value. The tables of failing replies run in one test against one
// controller, so a setting stays in force until something overwrites it. Tests that need a handle
// without write access open kes0 a second time and close it themselves.
class TuningTest : public SettingsTest {
 protected:
  // One repeated byte per set, so a single byte of a reply tells which set was returned.
  std::vector<uint8_t> tunableSet(uint8_t fill) { return std::vector<uint8_t>(264, fill); }
};

TEST_F(TuningTest, ErrorTunableListsAndProfiles) {
  // Profile 4 is asked for below, but set 15 must be the one read. The two sets differ in their
  // fill, so 0x15 at byte 40 of the answer proves the mapping.
  settings().tunableSets[15] = tunableSet(0x15);
  settings().tunableSets[2] = tunableSet(0x02);
  _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST list;
  memset(list.bytes, 0xAA, sizeof list.bytes);
  ASSERT_EQ(1u, RezGetErrorTunableParamList(rw_, 4, &list));
  const auto sent = sentBlocks(VM_GetErrorTunableParams);
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(15u, sent[0][28]);
  // The list went in filled with 0xAA, so zeros here mean this stretch was cleared before sending,
  // while byte 32 was passed on.
  for (size_t i = 4; i < 28; ++i) EXPECT_EQ(0u, sent[0][i]) << i;
  EXPECT_EQ(0xAA, sent[0][32]);  // the caller's values travel
  EXPECT_EQ(31u, recordU32(list.bytes, 0));
  EXPECT_EQ(0u, recordU32(list.bytes, 4));
  EXPECT_EQ(0x15, list.bytes[40]);

  // Emptied so that the count below covers just the two refused calls: a bad profile is rejected
  // before a FIB goes out. The limits differ: reading accepts 4 and refuses 5, setting already
  // refuses 4.
  sim_.clearFibLog();
  EXPECT_EQ(REZ_STS_TUNABLE_BAD_PROFILE, RezGetErrorTunableParamList(rw_, 5, &list));
  EXPECT_EQ(REZ_STS_TUNABLE_BAD_PROFILE, RezSetErrorTunableProfile(rw_, &list, 4));
  EXPECT_EQ(0u, sentFibs(500));

  ASSERT_EQ(1u, RezSetErrorTunableProfile(rw_, &list, 2));
  unsigned int profile = 0;
  ASSERT_EQ(1u, RezGetErrorTunableProfileID(rw_, &profile));
  EXPECT_EQ(2u, profile);
  // Byte 28 selects the set, and set 15 must read back as profile 4, the reverse of the mapping in
  // the first read.
  list.bytes[28] = 15;  // the controller object's own values
  ASSERT_EQ(1u, RezSetErrorTunableParams(rw_, &list));
  ASSERT_EQ(1u, RezGetErrorTunableProfileID(rw_, &profile));
  EXPECT_EQ(4u, profile);
  // A set with no matching profile is no error: the call succeeds and reports 0.
  settings().activeTunableSet = 7;
  ASSERT_EQ(1u, RezGetErrorTunableProfileID(rw_, &profile));
  EXPECT_EQ(0u, profile);

  void* ro = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &ro));
  EXPECT_EQ(122u, RezSetErrorTunableParams(ro, &list));
  EXPECT_EQ(1u, RezGetErrorTunableParamList(ro, 1, &list));
  EXPECT_EQ(1u, RezCloseAdapter(ro));
}

TEST_F(TuningTest, ErrorTunableReplyStatusesAndTransportFailures) {
  const struct {
    uint32_t reply;
    unsigned int status;
  } cases[] = {{22, 691}, {10014, 691}, {10015, 693}, {10016, 692}, {5, 690}};
  _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST list = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    settings().tunableReplyStatus = c.reply;
    EXPECT_EQ(c.status, RezGetErrorTunableParamList(rw_, 1, &list));
    EXPECT_EQ(c.reply, recordU32(list.bytes, 4));  // the reply replaced the list all the same
  }
  settings().tunableReplyStatus.reset();
  // With 1 as the last argument the call still succeeds, so a single failed send is tolerated;
  // with 2 it ends in REZ_STS_TUNABLE_FAILED.
  sim_.failIoctl(REZCTL_SENDFIB, EIO, 1);
  EXPECT_EQ(1u, RezGetErrorTunableParamList(rw_, 1, &list));
  sim_.failIoctl(REZCTL_SENDFIB, EIO, 2);
  // Filled again because the earlier replies replaced the list. A transport failure brings no
  // reply, so the marker must survive.
  memset(list.bytes, 0x5C, sizeof list.bytes);
  EXPECT_EQ(REZ_STS_TUNABLE_FAILED, RezGetErrorTunableParamList(rw_, 1, &list));
  EXPECT_EQ(0x5C5C5C5Cu, recordU32(list.bytes, 4));  // not overwritten
}

TEST_F(TuningTest, HardwareDiagnosticStartsThenPolls) {
  SimDiagnostic& d = settings().diagnostic;
  // The expected run of statuses is 2 for the start, 3 for each of the two polls, then the final 5
  // with both results.
  d.runningPolls = 2;
  d.finalStatus = 5;
  d.resultA = 0x1234;
  d.resultB = 0xBEEF;
  // A test id of 0 starts a test. The call stores the new id here, and passing it back unchanged
  // turns the later calls into polls.
  unsigned int status = 0, testId = 0;
  uint16_t a = 0, b = 0;
  ASSERT_EQ(1u, RezRunHardwareDiagnosticTest(rw_, 2, 1, &status, &testId, &a, &b));
  EXPECT_EQ(2u, status);
  EXPECT_EQ(d.testId, testId);
  for (int poll = 0; poll < 2; ++poll) {
    ASSERT_EQ(1u, RezRunHardwareDiagnosticTest(rw_, 2, 1, &status, &testId, &a, &b));
    EXPECT_EQ(3u, status);
  }
  ASSERT_EQ(1u, RezRunHardwareDiagnosticTest(rw_, 2, 1, &status, &testId, &a, &b));
  EXPECT_EQ(5u, status);
  EXPECT_EQ(0x1234u, a);
  EXPECT_EQ(0xBEEFu, b);

  // Sub-task 0xFF with a hardware type other than 1 is an ordinary answer.
  testId = 0;
  EXPECT_EQ(1u, RezRunHardwareDiagnosticTest(rw_, 2, 0xFF, &status, &testId, &a, &b));
  EXPECT_EQ(2u, status);

  d.unsupportedSubTasks = {4};
  // 77 marks both outputs: a refused request must change neither the status nor the id.
  status = testId = 77;
  EXPECT_EQ(REZ_STS_DIAG_SUBTASK_NOT_SUPPORTED, RezRunHardwareDiagnosticTest(rw_, 1, 4, &status, &testId, &a, &b));
  EXPECT_EQ(77u, status);
  d.supported = false;
  EXPECT_EQ(REZ_STS_DIAG_NOT_SUPPORTED, RezRunHardwareDiagnosticTest(rw_, 1, 1, &status, &testId, &a, &b));
  EXPECT_EQ(77u, testId);
  // Support is still switched off here, yet the answer is 7, so the null pointer takes precedence.
  EXPECT_EQ(7u, RezRunHardwareDiagnosticTest(rw_, 1, 1, nullptr, &testId, &a, &b));

  void* ro = nullptr;  // a read operation
  ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &ro));
  d.supported = true;
  // The 77 left over from above would not ask for a new start.
  testId = 0;
  EXPECT_EQ(1u, RezRunHardwareDiagnosticTest(ro, 1, 1, &status, &testId, &a, &b));
  EXPECT_EQ(1u, RezCloseAdapter(ro));
}

// Byte 0 and the 64-bit value at offset 16 stay zero, which suits a read; a change fills them in
// afterwards.
_REZ_SERDES_REQ_RESP_STRUCT serdesRecord(uint8_t selector, uint32_t sub) {
  _REZ_SERDES_REQ_RESP_STRUCT r = {};
  r.bytes[1] = selector;
  setRecordU32(r.bytes, 8, sub);
  return r;
}

TEST_F(TuningTest, SerdesReadAndChange) {
  settings().serdes.values[4] = 0x1122334455667788ULL;
  _REZ_SERDES_REQ_RESP_STRUCT r = serdesRecord(3, 4);
  ASSERT_EQ(1u, RezGetPCISerdesInfo(rw_, &r));
  EXPECT_EQ(1u, r.bytes[0]);
  EXPECT_EQ(0x1122334455667788ULL, recordU64(r.bytes, 16));

  r = serdesRecord(3, 6);
  r.bytes[0] = 1;
  setRecordU64(r.bytes, 16, 0xABCD);
  // A copy from before the call, because a change must hand the caller's record back unaltered.
  const _REZ_SERDES_REQ_RESP_STRUCT before = r;
  ASSERT_EQ(1u, RezSetPCISerdesInfo(rw_, &r));
  EXPECT_EQ(0xABCDu, settings().serdes.values[6]);
  EXPECT_EQ(0, memcmp(before.bytes, r.bytes, sizeof r.bytes));

  // The second case combines status 5 with a missing echo and expects the status to win. Each case
  // sets all three knobs, so none inherits from the one before.
  const struct {
    const char* name;
    uint32_t status;
    bool echo;
    uint8_t version;
    unsigned int result;
  } cases[] = {
      {"sub-command not echoed", 0, false, 1, REZ_STS_SERDES_SUBCOMMAND_ECHO},
      {"status 5 comes first", 5, false, 1, REZ_STS_SERDES_5},
      {"status 3", 3, true, 1, 7},
      {"other status", 9, true, 1, 6},
      {"other version", 0, true, 2, REZ_STS_SERDES_VERSION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings().serdes.status = c.status;
    settings().serdes.echoSubCommand = c.echo;
    settings().serdes.version = c.version;
    r = serdesRecord(3, 4);
    EXPECT_EQ(c.result, RezGetPCISerdesInfo(rw_, &r));
    // Value 4 is still nonzero in the simulator, so zero here shows that a rejected reply is not
    // copied out.
    EXPECT_EQ(0u, recordU64(r.bytes, 16));
  }
}

TEST_F(TuningTest, EqualiserValuesOfAPhyOrLane) {
  // Ascending values reveal a shifted copy: byte 16 must be 1 and byte 116 must be 101.
  for (size_t i = 0; i < settings().dfeValues.size(); ++i) settings().dfeValues[i] = static_cast<uint8_t>(i + 1);
  REZ_DFE_RESP_STRUCT out;
  memset(out.bytes, 0xEE, sizeof out.bytes);
  ASSERT_EQ(1u, RezGetPhySASDfeInfo(rw_, 5, &out));
  EXPECT_EQ(1u, out.bytes[0]);
  EXPECT_EQ(5u, out.bytes[1]);
  EXPECT_EQ(0, memcmp(out.bytes + 16, settings().dfeValues.data(), 101));
  // 16 + 101 = 117 is the first byte after the values and must keep its marker.
  EXPECT_EQ(0xEE, out.bytes[117]);
  ASSERT_EQ(1u, RezGetPhyPCIDfeInfo(rw_, 2, &out));
  // The lane is checked in the request itself, as a 32-bit word at byte 36 of the last FIB sent.
  EXPECT_EQ(2u, recordU32(sim_.fibLog().back().bytes.data(), 32 + 4));

  const struct {
    uint32_t status;
    uint8_t version;
    unsigned int result;
  } cases[] = {{0, 2, REZ_STS_DFE_VERSION}, {3, 1, 7}, {9, 1, 6}};
  for (const auto& c : cases) {
    settings().dfeStatus = c.status;
    settings().dfeVersion = c.version;
    EXPECT_EQ(c.result, RezGetPhySASDfeInfo(rw_, 1, &out));
  }
}

TEST_F(TuningTest, PbsiConfiguration) {
  _PBSI_REQ_RESP_STRUCT r = {};
  ASSERT_EQ(1u, RezGetPbsiConfiguration(rw_, &r));
  EXPECT_EQ(0x2B, r.bytes[4]);
  EXPECT_EQ(0x07, r.bytes[5]);
  setRecordU32(r.bytes, 0, 1);
  r.bytes[4] = 0x11;
  r.bytes[5] = 0x22;
  ASSERT_EQ(1u, RezSetPbsiConfiguration(rw_, &r));
  EXPECT_EQ(0x11, firmwareSpec().firmware.fib916[0]);
  EXPECT_EQ(0x22, firmwareSpec().firmware.fib916[1]);

  const struct {
    uint32_t reply;
    unsigned int result;
  } cases[] = {{2, REZ_STS_PBSI_2}, {3, REZ_STS_PBSI_3}, {1, 6}};
  // A fresh record with markers for each reply, since a failed read must leave bytes 4 and 5 as
  // they were.
  for (const auto& c : cases) {
    settings().pbsiStatus = c.reply;
    _PBSI_REQ_RESP_STRUCT read = {};
    read.bytes[4] = 0x99;
    read.bytes[5] = 0x98;
    EXPECT_EQ(c.result, RezGetPbsiConfiguration(rw_, &read));
    EXPECT_EQ(0x99, read.bytes[4]);
    EXPECT_EQ(0x98, read.bytes[5]);
  }
}

}  // namespace
}  // namespace settingstest
