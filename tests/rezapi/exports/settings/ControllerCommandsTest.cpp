// Controller-wide commands: CPLD and UART control, boot device and BIOS
// parameters, copy-back, the version match, the online diagnostic, the
// battery record (older and newer units), the alarm, the UI-thread callback
// registration and the hook after a logical drive grew.

#include <string.h>

#include <functional>

#include "tests/rezapi/exports/settings/SettingsFixture.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/settings/RezControllerCommands.h"

namespace settingstest {
namespace {

// Drives the controller-wide commands against the simulated controller and checks both ends: the
// value returned to the caller and what the simulator received or stored. Inputs the simulator
// should answer differently are set through settings() or firmwareSpec() before the call. Most
// tests also repeat a change on a read-only handle, which gives 122, and some use the controller
// kes1, which lacks the features and gives 31. BatteryTest adds builders for the two battery reply
// layouts and a reader that shows which bytes of the record were filled.
class ControllerCommandsTest : public SettingsTest {
 protected:
  // The caller has to close the returned handle. EXPECT is used because ASSERT cannot return from
  // a function that has a value.
  void* readOnly() {
    void* ro = nullptr;
    EXPECT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &ro));
    return ro;
  }
};

TEST_F(ControllerCommandsTest, CpldCommands) {
  // Command and sub-command travel counted from 0, so 3 and 2 arrive as 2 and 1.
  ASSERT_EQ(1u, RezInvokeCpldCommand(rw_, 3, 2));
  ASSERT_EQ(1u, RezInvokeCpldCommand(rw_, 5, 2));  // no sub-command for 5
  ASSERT_EQ(1u, RezInvokeCpldCommand(rw_, 9, 9));  // out of range: both 0
  ASSERT_EQ(3u, settings().cpldRequests.size());
  EXPECT_EQ(std::make_pair(2u, 1u), settings().cpldRequests[0]);
  EXPECT_EQ(std::make_pair(4u, 0u), settings().cpldRequests[1]);
  EXPECT_EQ(std::make_pair(0u, 0u), settings().cpldRequests[2]);

  // For command 1 the reply decides: an error word gives 37 before the answer is looked at, and
  // without one the answer is translated. Command 2 ignores both and reports 1.
  const struct {
    const char* name;
    unsigned int command;
    uint32_t error, answer;
    unsigned int result;
  } cases[] = {{"219", 1, 0, 219, 7},   {"144", 1, 0, 144, 703}, {"other", 1, 0, 5, 6},
               {"error word", 1, 4, 218, 37}, {"command 2 whatever the reply", 2, 4, 5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings().cpldError = c.error;
    settings().cpldAnswer = c.answer;
    EXPECT_EQ(c.result, RezInvokeCpldCommand(rw_, c.command, 0));
  }
}

TEST_F(ControllerCommandsTest, BootDeviceAndBiosParameters) {
  const unsigned long long device = 0x0102030405060708ULL;
  ASSERT_EQ(1u, RezInvokeSetBootDevice(rw_, &device));
  EXPECT_EQ(device, recordU64(settings().properties.data(), 124));

  // Each command has its own property code and place in the block. Any nonzero flag becomes one
  // bit, so flag 3 for command 1 gives 0x40, and command 4 keeps only the low byte of its value,
  // so 0x1A5 is sent as 0xA5.
  const struct {
    unsigned int command, flag, value;
    uint32_t property;
    size_t offset;
    uint8_t byte;
  } cases[] = {{0, 1, 0, 42, 49, 0x20}, {1, 3, 0, 43, 49, 0x40}, {2, 1, 0, 44, 49, 0x80},
               {3, 0, 6, 45, 50, 0x02}, {4, 0, 0x1A5, 38, 82, 0xA5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // The log is emptied for each row; otherwise the count of sent blocks would include those of
    // earlier rows.
    sim_.clearFibLog();
    ASSERT_EQ(1u, RezInvokeSetBiosParamsCommand(rw_, c.command, c.flag, c.value));
    const auto sent = sentBlocks(VM_SetDynAdapProps);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(c.property, recordU32(sent[0].data(), 36));
    EXPECT_EQ(c.byte, sent[0][c.offset]);
  }
  sim_.clearFibLog();
  // Command 5 is past the last known one and is refused before anything goes to the controller.
  EXPECT_EQ(7u, RezInvokeSetBiosParamsCommand(rw_, 5, 1, 1));
  EXPECT_EQ(0u, sentFibs(500));

  void* ro = readOnly();
  EXPECT_EQ(122u, RezInvokeSetBootDevice(ro, &device));
  EXPECT_EQ(122u, RezInvokeSetBiosParamsCommand(ro, 0, 1, 0));
  EXPECT_EQ(122u, RezInvokeCpldCommand(ro, 1, 0));
  EXPECT_EQ(1u, RezCloseAdapter(ro));
}

TEST_F(ControllerCommandsTest, CopybackVersionAndOnlineDiagnostic) {
  unsigned int enabled = 7;
  // Any nonzero value is stored as 1, so the 5 reads back as 1.
  ASSERT_EQ(1u, RezSetCopyback(rw_, 5));
  EXPECT_EQ(1u, settings().copyback);
  ASSERT_EQ(1u, RezGetCopyback(rw_, &enabled));
  EXPECT_EQ(1u, enabled);
  ASSERT_EQ(1u, RezSetCopyback(rw_, 0));
  ASSERT_EQ(1u, RezGetCopyback(rw_, &enabled));
  EXPECT_EQ(0u, enabled);

  unsigned int status = 9;
  ASSERT_EQ(1u, RezGetVersionStatus(rw_, &status));
  EXPECT_EQ(0u, status);
  // The caller gets a yes-or-no answer, not the driver's own number: 2 comes back as 1.
  firmwareSpec().driver.versionMatch = 2;
  ASSERT_EQ(1u, RezGetVersionStatus(rw_, &status));
  EXPECT_EQ(1u, status);

  EXPECT_EQ(1u, RezOnlineControllerDiagnostic(rw_));
  settings().onlineDiagnosticFlag = 1;
  EXPECT_EQ(6u, RezOnlineControllerDiagnostic(rw_));
  // Both calls reached the controller; the second failed because of the flag in the reply.
  EXPECT_EQ(2u, settings().onlineDiagnostics);

  void* ro = readOnly();
  EXPECT_EQ(122u, RezSetCopyback(ro, 1));
  // Reading the copy-back setting needs no write access, while changing it does.
  EXPECT_EQ(1u, RezGetCopyback(ro, &enabled));
  EXPECT_EQ(122u, RezOnlineControllerDiagnostic(ro));
  EXPECT_EQ(1u, RezCloseAdapter(ro));

  void* older = nullptr;  // no supplement feature bits
  ASSERT_EQ(1u, open("kes1", REZ_ACC_LL_READ_WRITE, &older));
  EXPECT_EQ(31u, RezGetCopyback(older, &enabled));
  EXPECT_EQ(31u, RezInvokeCpldCommand(older, 1, 0));
  EXPECT_EQ(31u, RezOnlineControllerDiagnostic(older));
  EXPECT_EQ(1u, RezCloseAdapter(older));
}

class BatteryTest : public ControllerCommandsTest {
 protected:
  // The 0xEE fill shows afterwards which bytes the call left alone. Operation 1 fills the short
  // record of 40 bytes, operation 2 the full one of 60.
  REZ_BATTERY_INFO read(unsigned int operation, unsigned int expected = 1) {
    REZ_BATTERY_INFO record;
    memset(record.bytes, 0xEE, sizeof record.bytes);
    EXPECT_EQ(expected, RezBattery(rw_, operation, &record));
    return record;
  }
  // The values differ so that each can be recognised at its new place: the word at 8 goes to
  // record byte 12, the one at 10 to 42, those at 12 to 18 move to 14 to 20, and bytes 20 and 21
  // to 36 and 37. The double word at 4 goes to 32. The flags at 22 decide which record fields are
  // marked valid.
  std::vector<uint8_t> olderStatus(uint16_t flags) {
    std::vector<uint8_t> a(24, 0);
    a[0] = 1;
    a[1] = 1;
    a[2] = 1;
    setRecordU32(a.data(), 4, 0x11111111u);
    setRecordU16(a.data(), 8, 2981);
    setRecordU16(a.data(), 10, 8100);
    setRecordU16(a.data(), 12, 0xFFF6);
    setRecordU16(a.data(), 14, 1200);
    setRecordU16(a.data(), 16, 1100);
    setRecordU16(a.data(), 18, 900);
    a[20] = 7;
    a[21] = 8;
    setRecordU16(a.data(), 22, flags);
    return a;
  }
  // The capacity-like words change their order on the way: those at 4, 6, 8, 10 and 12 end up at
  // record bytes 26, 20, 18, 16 and 14. Bytes 32 to 35 go to 36, and the two groups of four words
  // at 40 and 48 go to 44 and 52, so their last members, 24 and 34, are found at 50 and 58.
  std::vector<uint8_t> extended(uint8_t byte2, uint8_t status0) {
    std::vector<uint8_t> b(56, 0);
    b[0] = 0xBF;
    b[1] = 0xFB;
    b[2] = byte2;
    setRecordU16(b.data(), 4, 250);
    setRecordU16(b.data(), 6, 800);
    setRecordU16(b.data(), 8, 1000);
    setRecordU16(b.data(), 10, 1100);
    setRecordU16(b.data(), 12, 20);
    setRecordU32(b.data(), 16, 0x33);
    setRecordU32(b.data(), 20, 0x44);
    setRecordU16(b.data(), 24, 3000);
    b[28] = status0;
    b[29] = 0x02;
    b[31] = 0x40;
    for (int i = 0; i < 4; ++i) b[32 + static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    setRecordU16(b.data(), 36, 11);
    setRecordU16(b.data(), 38, 8200);
    for (size_t i = 0; i < 4; ++i) setRecordU16(b.data(), 40 + 2 * i, static_cast<uint16_t>(21 + i));
    for (size_t i = 0; i < 4; ++i) setRecordU16(b.data(), 48 + 2 * i, static_cast<uint16_t>(31 + i));
    return b;
  }
};

TEST_F(BatteryTest, OlderUnitsFillTheRecordFromTheStatusReply) {
  SimBattery& b = settings().battery;
  // 0x1FFF sets the flags below bit 13. Bit 13, 0x2000, is the one that the test for newer units
  // sets to have the extended reply used.
  b.status = olderStatus(0x1FFF);
  b.nextRecondition = 0x22222222u;
  // Reading the battery must leave the handle's SCSI method as it was, since later commands on the
  // same handle use it.
  const uint32_t method = context(rw_)->scsiMethod;
  REZ_BATTERY_INFO r = read(2);
  EXPECT_EQ(method, context(rw_)->scsiMethod);
  EXPECT_EQ(0x8000893Fu, recordU32(r.bytes, 0));
  EXPECT_EQ(0x19u, recordU32(r.bytes, 8));
  EXPECT_EQ(2981u, recordU16(r.bytes, 12));
  EXPECT_EQ(0xFFF6u, recordU16(r.bytes, 14));
  EXPECT_EQ(1200u, recordU16(r.bytes, 16));
  EXPECT_EQ(1100u, recordU16(r.bytes, 18));
  EXPECT_EQ(900u, recordU16(r.bytes, 20));
  EXPECT_EQ(0x22222222u, recordU32(r.bytes, 28));
  EXPECT_EQ(0x11111111u, recordU32(r.bytes, 32));
  EXPECT_EQ(7u, r.bytes[36]);
  EXPECT_EQ(8u, r.bytes[37]);
  EXPECT_EQ(8100u, recordU16(r.bytes, 42));

  r = read(1);  // the short record: no voltage, nothing past byte 39
  // The validity word differs from the full record's by 0x8000, the bit of the voltage at byte 42,
  // which lies outside the short record.
  EXPECT_EQ(0x8000093Fu, recordU32(r.bytes, 0));
  for (size_t i = 40; i < 60; ++i) EXPECT_EQ(0xEE, r.bytes[i]) << i;

  b.status = olderStatus(0x0001);
  b.status[0] = 0;
  r = read(1);
  // With flag bit 0 alone, only validity bit 0 is left, and the status word drops from 0x19 to 0.
  EXPECT_EQ(1u, recordU32(r.bytes, 0));
  EXPECT_EQ(0u, recordU32(r.bytes, 8));
}

TEST_F(BatteryTest, NewerUnitsFillTheRecordFromTheExtendedReply) {
  SimBattery& b = settings().battery;
  b.status = olderStatus(0x2000);
  b.extended = extended(0x01, 0xF5);
  // Together these bits make 0x8001FFBF. Bit 6 is absent, and bit 17 appears only with the second
  // reply below.
  const uint32_t allValid = 1 | 0x1000 | 0x20 | 0x80000000u | 0x80 | 0x800 | 0x10 | 0x8 | 0x4 | 0x2 | 0x100 | 0x200 |
                            0x2000 | 0x8000 | 0x4000 | 0x400 | 0x10000;
  REZ_BATTERY_INFO r = read(2);
  EXPECT_EQ(allValid, recordU32(r.bytes, 0));
  EXPECT_EQ(0x40000275u, recordU32(r.bytes, 8));
  EXPECT_EQ(3000u, recordU16(r.bytes, 12));
  EXPECT_EQ(20u, recordU16(r.bytes, 14));
  EXPECT_EQ(1100u, recordU16(r.bytes, 16));
  EXPECT_EQ(1000u, recordU16(r.bytes, 18));
  EXPECT_EQ(800u, recordU16(r.bytes, 20));
  EXPECT_EQ(250u, recordU16(r.bytes, 26));
  EXPECT_EQ(0x33u, recordU32(r.bytes, 28));
  EXPECT_EQ(0x44u, recordU32(r.bytes, 32));
  const uint8_t four[] = {1, 2, 3, 4};
  EXPECT_EQ(0, memcmp(four, r.bytes + 36, 4));
  EXPECT_EQ(11u, recordU16(r.bytes, 40));
  EXPECT_EQ(8200u, recordU16(r.bytes, 42));
  EXPECT_EQ(24u, recordU16(r.bytes, 50));
  EXPECT_EQ(34u, recordU16(r.bytes, 58));

  // A unit that reports its presence bit clear loses its capacities.
  b.extended = extended(0x03, 0x75);
  r = read(2);
  // Clearing bit 7 of the first status byte, 0xF5 to 0x75, removes seven validity bits, and byte 2
  // going from 1 to 3 adds 0x20000.
  EXPECT_EQ((allValid | 0x20000) & ~(0x2u | 0x4 | 0x8 | 0x400 | 0x4000 | 0x8000 | 0x10000), recordU32(r.bytes, 0));
  EXPECT_EQ(0x40000215u, recordU32(r.bytes, 8));
  b.extended = extended(0x02, 0xF5);
  r = read(1);
  // Compared with the first reply's 0x40000275, byte 2 being 0x02 and not 0x01 swaps 0x40 for
  // 0x80.
  EXPECT_EQ(0x40000000u | 0x5 | 0x200 | 0x20 | 0x10 | 0x80, recordU32(r.bytes, 8));

  b.extended[0] = 0;  // record not valid: nothing filled
  r = read(1);
  // The validity word is still written, as 0 over the fill pattern, so a caller that checks it
  // first sees no valid field.
  EXPECT_EQ(0u, recordU32(r.bytes, 0));
}

TEST_F(BatteryTest, RefusalsSendNothing) {
  settings().battery.status = olderStatus(1);
  // 0 and 3 are the neighbours of the two known operations.
  for (unsigned int op : {0u, 3u}) {
    sim_.clearFibLog();
    read(op, 7);
    EXPECT_EQ(0u, sentFibs(500));
  }
  settings().battery.present = false;
  read(1, REZ_STS_NO_BATTERY_SUPPORT);
}

TEST_F(ControllerCommandsTest, Alarm) {
  int record[3] = {9, 0, 0};
  ASSERT_EQ(1u, RezAlarm(rw_, 0, record));
  EXPECT_EQ(1, record[0]);
  ASSERT_EQ(1u, RezAlarm(rw_, 3, record));
  EXPECT_EQ(0, record[0]);

  // Word 0 switches the alarm and word 1 is the mode, except that mode 5 takes the sound from word
  // 2. The two refused rows expect 9 because the sound set by the row before them must remain, so
  // the order of the rows matters.
  const struct {
    const char* name;
    int words[3];
    unsigned int result;
    int32_t sound;
  } sounds[] = {{"mode 2", {1, 2, 0}, 1, 2},   {"mode -1", {1, -1, 0}, 1, -1}, {"mode 5 takes word 2", {1, 5, 9}, 1, 9},
                {"mode 1", {1, 1, 0}, 7, 9},   {"switch 3", {3, 0, 0}, 7, 9}};
  for (const auto& s : sounds) {
    SCOPED_TRACE(s.name);
    // The row is constant and RezAlarm takes a writable array, so it gets a copy.
    int words[3] = {s.words[0], s.words[1], s.words[2]};
    EXPECT_EQ(s.result, RezAlarm(rw_, 2, words));
    EXPECT_EQ(s.sound, settings().alarmSound);
  }
  EXPECT_EQ(1u, firmwareSpec().firmware.alarmWord & 1u);
  int off[3] = {0, 0, 0};
  ASSERT_EQ(1u, RezAlarm(rw_, 2, off));
  EXPECT_EQ(0u, firmwareSpec().firmware.alarmWord & 1u);

  int disable[1] = {0};
  ASSERT_EQ(1u, RezAlarm(rw_, 1, disable));
  ASSERT_EQ(1u, RezAlarm(rw_, 3, record));
  // Operation 3 answers 2 for a disabled alarm, where it gave 0 for an enabled, silent one.
  EXPECT_EQ(2, record[0]);
  int on[3] = {1, 2, 0};
  EXPECT_EQ(605u, RezAlarm(rw_, 2, on));  // the controller ignores a disabled alarm
  int bad[1] = {2};
  EXPECT_EQ(7u, RezAlarm(rw_, 1, bad));
  EXPECT_EQ(7u, RezAlarm(rw_, 9, record));

  void* ro = readOnly();
  EXPECT_EQ(1u, RezAlarm(ro, 0, record));
  EXPECT_EQ(122u, RezAlarm(ro, 1, disable));
  EXPECT_EQ(1u, RezCloseAdapter(ro));

  // The option bit is taken away before the reopen, because the handle picks up the adapter
  // options when it is opened. Without the bit, operations 0 to 4 all get the same answer.
  firmwareSpec().identity.adapterOptions &= ~(1u << 11);
  reopen();
  for (unsigned int op = 0; op < 5; ++op) EXPECT_EQ(REZ_STS_NO_ALARM, RezAlarm(rw_, op, record)) << op;
}

TEST_F(ControllerCommandsTest, UiCallbackAndExposeHook) {
  ASSERT_EQ(1u, RezSetUiThreadCallBack(rw_, 0x1111, 0x2222, 3));
  EXPECT_EQ(0x1111u, context(rw_)->uiThreadCallback[0]);
  EXPECT_EQ(0x2222u, context(rw_)->uiThreadCallback[1]);
  EXPECT_EQ(3u, context(rw_)->uiThreadCallbackWord);

  unsigned int container = 4;
  EXPECT_EQ(1u, RezExposeNewPhysicalSpace(rw_, &container));
  EXPECT_EQ(7u, RezExposeNewPhysicalSpace(rw_, nullptr));
  void* ro = readOnly();
  // The hook changes nothing that is checked here, but it demands write access like a change.
  EXPECT_EQ(122u, RezExposeNewPhysicalSpace(ro, &container));
  EXPECT_EQ(1u, RezCloseAdapter(ro));
}

}  // namespace
}  // namespace settingstest
