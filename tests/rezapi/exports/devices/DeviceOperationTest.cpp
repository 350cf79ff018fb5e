// Operations on one physical device: what each operation of
// RezStorageDevice2 sends and with which access, its refusals, the ATA erase
// sequence with its one-time password, the nexus states, JBOD and the
// wear-out parameters.

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/rezapi/ContainerInfoFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/devices/RezStorageDeviceOperation.h"
#include "rezapi/commands/devices/ScsiDevice.h"
#include "rezapi/commands/devices/ScsiDeviceTasks.h"

namespace adaptertest {
namespace {

constexpr uint32_t kWriteCacheBit = 1u << 2, kSecureEraseBit = 1u << 6, kFirmwareBlinkBit = 1u << 18,
                   kJbodBit = 1u << 27;
constexpr size_t kSubCommand = 48, kPayload = 52;

// One device request as the controller received it.
struct DeviceRequest {
  uint32_t subCommand = 0;
  std::vector<uint8_t> payload;
  uint32_t word(size_t offset) const { return recordU32(payload.data(), offset); }
  std::string password() const { return reinterpret_cast<const char*>(payload.data() + SCSI_TASK_PASSWORD); }
};

class DeviceOperationTest : public ContainerInfoTest {
 protected:
  void SetUp() override {
    sim_.controller(0).spec().identity.supplementFeatures |= kWriteCacheBit | kSecureEraseBit | kJbodBit;
    openClassic();
  }
  SimDrive& simDrive(size_t index) { return sim_.controller(0).spec().drives[index]; }
  REZ_STORAGE_DEVICE device(size_t index) {
    REZ_STORAGE_DEVICE d{};
    d.word[REZ_DEVICE_BUS] = simDrive(index).bus;
    d.word[REZ_DEVICE_TARGET] = simDrive(index).target;
    d.word[REZ_DEVICE_SERIAL] = serial_;
    return d;
  }
  uint32_t driveHandle(size_t index) {
    const REZ_STORAGE_DEVICE d = device(index);
    return SCSI_GetInternalID(ctx_, &d);
  }
  unsigned int run(size_t drive, unsigned int operation, const REZ_STORAGE_DEVICE_OP_PARAMS* params = nullptr,
                   unsigned int* result = nullptr, void* handle = nullptr) {
    const REZ_STORAGE_DEVICE d = device(drive);
    return RezStorageDevice2(handle != nullptr ? handle : handle_, &d, operation, params, result);
  }
  static REZ_STORAGE_DEVICE_OP_PARAMS params(unsigned int operation, const char* password = nullptr) {
    REZ_STORAGE_DEVICE_OP_PARAMS p{};
    p.operation = operation;
    p.ataPassword = password;
    return p;
  }
  // The device requests sent since the log was last cleared.
  std::vector<DeviceRequest> deviceRequests() const {
    std::vector<DeviceRequest> out;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command != 500 || r.vmClass != 3) continue;
      DeviceRequest request;
      request.subCommand = recordU32(r.bytes.data(), kSubCommand);
      request.payload.assign(r.bytes.begin() + kPayload, r.bytes.begin() + kPayload + SCSI_TASK_REQUEST_SIZE);
      out.push_back(request);
    }
    return out;
  }
  // Device requests other than the probes and task-list questions around them.
  std::vector<DeviceRequest> operationRequests() const {
    std::vector<DeviceRequest> out;
    for (const DeviceRequest& r : deviceRequests()) {
      if (r.subCommand == 48 || r.subCommand == 52 || r.subCommand == 80 || r.subCommand == 96) out.push_back(r);
    }
    return out;
  }
  void forgetJobsAndRequests() {
    sim_.controller(0).jobs().all().clear();
    sim_.clearFibLog();
  }
  // A volume on slice 1 (the second drive).
  void volumeOnSecondDrive() {
    SimContainerSetup& s = setup(0);
    fourSlices(s);
    put(s, 1, partition(1, 128, 500).primary(1, 1, 1, 0).flags(1));
    s.containers = {container(1, 0x100, 1)};
    CT_InvalidateCache(ctx_);
  }
};

// Each operation's request: device sub-command (or container command) and
// the words that tell the firmware what to do.
TEST_F(DeviceOperationTest, EachOperationSendsItsRequest) {
  simDrive(1).operations.ataPassword = "hunter2";
  struct Case {
    unsigned int operation;
    uint32_t resultIn;
    const char* password;
    size_t drive;
    uint32_t subCommand;  // 0: no device request
    size_t offset;        // a word of the request and its value
    uint32_t value;
    uint32_t task;        // word 0
  };
  const Case cases[] = {
      {0, 0, nullptr, 0, 48, SCSI_TASK_REPAIR, 0, SCSI_TASK_VERIFY},
      {1, 0, nullptr, 0, 48, SCSI_TASK_REPAIR, 1, SCSI_TASK_VERIFY},
      {4, 0, nullptr, 0, 48, SCSI_TASK_HANDLE, 0, SCSI_TASK_ZERO},
      {5, 0, nullptr, 0, 48, SCSI_TASK_HANDLE, 0, SCSI_TASK_ZERO},
      {9, 0, nullptr, 0, 80, 4, 0, SCSI_TARGET_TAKE_DOWN},
      {10, 0, nullptr, 0, 80, 4, 0, SCSI_TARGET_TAKE_DOWN},
      {11, 0, nullptr, 0, 80, 4, 0, SCSI_TARGET_BRING_BACK},
      {100, 0, nullptr, 0, 96, 4, 0, 1},
      {101, 0, nullptr, 0, 96, 4, 0, 2},
      {102, 0, nullptr, 0, 96, 4, 0, 0},
      {103, 0, nullptr, 0, 0, 0, 0, 0},
      {104, 0, nullptr, 0, 48, SCSI_TASK_HANDLE, 0, SCSI_TASK_SECURE_ERASE},
      {104, 0, "hunter2", 1, 52, SCSI_TASK_HANDLE, 0, SCSI_TASK_ATA_SECURE_ERASE},
      {105, 1, "s3cret", 0, 52, SCSI_TASK_HANDLE, 0, SCSI_TASK_ATA_SET_PASSWORD},
      {105, 0, "s3cret", 0, 52, SCSI_TASK_HANDLE, 0, SCSI_TASK_ATA_CLEAR_PASSWORD},
  };
  for (const Case& c : cases) {
    forgetJobsAndRequests();
    simDrive(0).operations.nexusState = c.operation == 102 ? 1 : 0;
    REZ_STORAGE_DEVICE_OP_PARAMS p = params(c.operation, c.password);
    unsigned int result = c.resultIn;
    EXPECT_EQ(1u, run(c.drive, c.operation, &p, &result)) << c.operation;
    const std::vector<DeviceRequest> sent = operationRequests();
    if (c.subCommand == 0) {
      EXPECT_TRUE(sent.empty()) << c.operation;
      continue;
    }
    ASSERT_EQ(1u, sent.size()) << c.operation;
    EXPECT_EQ(c.subCommand, sent[0].subCommand) << c.operation;
    EXPECT_EQ(c.task, sent[0].word(0)) << c.operation;
    const uint32_t expected = c.offset == SCSI_TASK_HANDLE ? driveHandle(c.drive) : c.value;
    EXPECT_EQ(expected, sent[0].word(c.offset)) << c.operation;
    if (c.password != nullptr) {
      EXPECT_EQ(c.password, sent[0].password()) << c.operation;
    }
  }
  // The drive's state followed the requests.
  EXPECT_FALSE(simDrive(0).operations.down);
  EXPECT_TRUE(simDrive(0).operations.ataPassword.empty());
  EXPECT_TRUE(simDrive(1).operations.ataPassword.empty());  // the ATA erase switches security off

  // Device tasks are jobs of the drive: a second one is refused before
  // anything is sent.
  forgetJobsAndRequests();
  EXPECT_EQ(1u, run(0, 0));
  EXPECT_EQ(1, PCK_ScsiDeviceIs(ctx_, driveHandle(0), 1, REZ_ANSWER));
  for (unsigned int operation : {0u, 1u, 4u, 5u}) EXPECT_EQ(270u, run(0, operation)) << operation;
  REZ_STORAGE_DEVICE_OP_PARAMS erase = params(104);
  EXPECT_EQ(270u, run(0, 104, &erase));
  EXPECT_EQ(1u, operationRequests().size());
  EXPECT_EQ(0, PCK_ScsiDeviceIs(ctx_, driveHandle(1), 1, REZ_ANSWER));
}

TEST_F(DeviceOperationTest, WriteCacheDeadPartitionsAndTheIdentifyLight) {
  REZ_STORAGE_DEVICE_OP_PARAMS p = params(8);
  p.writeCacheOn = 0;
  EXPECT_EQ(1u, run(1, 8, &p));
  EXPECT_EQ(0u, simDrive(1).metadata.writeCachePolicy);
  p.writeCacheOn = 7;
  EXPECT_EQ(1u, run(1, 8, &p));
  EXPECT_EQ(1u, simDrive(1).metadata.writeCachePolicy);
  EXPECT_EQ(7u, run(1, 8));

  // Dead partitions: none on the drive, with or without a parameter block;
  // a drive on a channel of another mode is refused.
  EXPECT_EQ(1u, run(0, 6));
  REZ_STORAGE_DEVICE_OP_PARAMS dead = params(6);
  dead.deadPartition.offset = 128 * 512;
  dead.deadPartition.size = 500 * 512;
  EXPECT_EQ(1u, run(0, 6, &dead));
  ctx_->channelModes[simDrive(2).bus] = 2;
  EXPECT_EQ(28u, run(2, 6));

  // The firmware's identify light when the controller has one.
  ctx_->generalInfo.setSupportedOptions2(ctx_->generalInfo.supportedOptions2() | kFirmwareBlinkBit);
  REZ_STORAGE_DEVICE_OP_PARAMS blink = params(7);
  blink.blinkCycles = 3600;
  EXPECT_EQ(1u, run(1, 7, &blink));
  EXPECT_TRUE(simDrive(1).operations.identifyLight);
  const REZ_STORAGE_DEVICE lit = device(1);
  EXPECT_EQ(0, ctx_->pBlinkManager->IsDriveBlinking(&lit));  // no host blinker
  blink.blinkCycles = 0;
  EXPECT_EQ(1u, run(1, 7, &blink));
  EXPECT_FALSE(simDrive(1).operations.identifyLight);
  EXPECT_EQ(7u, run(1, 7));
}

// Read-only handles may blink (from the host on a controller without an
// identify light) and nothing else; a paused controller still answers the
// nexus operations.
TEST_F(DeviceOperationTest, AccessClassesAndThePausedController) {
  void* readOnly = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &readOnly));
  REZ_STORAGE_DEVICE_OP_PARAMS p = params(0, "x");
  unsigned int result = 1;
  for (unsigned int operation : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u, 10u, 11u, 100u, 101u, 102u, 103u, 104u, 105u}) {
    EXPECT_EQ(122u, run(0, operation, &p, &result, readOnly)) << operation;
  }
  EXPECT_TRUE(operationRequests().empty());
  const REZ_STORAGE_DEVICE d = device(1);
  REZ_STORAGE_DEVICE_OP_PARAMS blink = params(7);
  blink.blinkCycles = 3600;
  EXPECT_EQ(1u, run(1, 7, &blink, nullptr, readOnly));
  EXPECT_EQ(1, context(readOnly)->pBlinkManager->IsDriveBlinking(&d));
  blink.blinkCycles = 0;
  EXPECT_EQ(1u, run(1, 7, &blink, nullptr, readOnly));
  ASSERT_TRUE(eventually(
      {"the blink to end", "reads of the drive"},
      [&] { return context(readOnly)->pBlinkManager->IsDriveBlinking(&d) == 0; },
      [&] { return sim_.driveReads(0, 1); }));
  EXPECT_EQ(1u, RezCloseAdapter(readOnly));

  ctx_->bPaused = 1;
  EXPECT_EQ(129u, run(0, 0));
  EXPECT_EQ(129u, run(0, 11));
  EXPECT_EQ(1u, run(0, 103));
  EXPECT_EQ(1u, run(0, 102, nullptr, &result));
  EXPECT_EQ(1u, run(0, 100));
  ctx_->bPaused = 0;
}

TEST_F(DeviceOperationTest, Refusals) {
  REZ_STORAGE_DEVICE_OP_PARAMS p = params(0);
  unsigned int result = 0;
  for (unsigned int operation : {12u, 50u, 99u, 106u, 0xFFFFFFFFu}) {
    EXPECT_EQ(92u, run(0, operation, &p, &result)) << operation;
  }
  // The older export knows no operation above 99 and has no result word.
  const REZ_STORAGE_DEVICE d = device(0);
  EXPECT_EQ(31u, RezStorageDevice(handle_, &d, 100, &p));
  EXPECT_EQ(31u, RezStorageDevice(handle_, &d, 105, &p));
  EXPECT_EQ(1u, RezStorageDevice(handle_, &d, 11, &p));
  EXPECT_EQ(92u, RezStorageDevice(handle_, &d, 12, &p));

  // Missing arguments.
  EXPECT_EQ(7u, RezStorageDevice2(handle_, nullptr, 0, &p, &result));
  EXPECT_EQ(7u, run(0, 102));
  EXPECT_EQ(7u, run(0, 105, &p));
  EXPECT_EQ(7u, run(0, 105, nullptr, &result));
  EXPECT_EQ(7u, run(0, 105, &p, &result));  // no password
  EXPECT_EQ(7u, run(0, 104));
  EXPECT_EQ(9u, RezStorageDevice2(reinterpret_cast<void*>(0x55), &d, 0, &p, &result));

  // Capabilities the controller does not announce.
  auto& gi = ctx_->generalInfo;
  const uint32_t options = gi.supportedOptions2();
  gi.setSupportedOptions2(options & ~(kWriteCacheBit | kSecureEraseBit));
  REZ_STORAGE_DEVICE_OP_PARAMS cache = params(8);
  EXPECT_EQ(31u, run(0, 8, &cache));
  REZ_STORAGE_DEVICE_OP_PARAMS erase = params(104);
  EXPECT_EQ(31u, run(0, 104, &erase));
  gi.setSupportedOptions2(options);
  sim_.controller(0).spec().firmware.deviceOperations.nexusControl = false;
  EXPECT_EQ(31u, run(0, 100));
  EXPECT_EQ(31u, run(0, 102, nullptr, &result));
  sim_.controller(0).spec().firmware.deviceOperations.nexusControl = true;

  // A drive the controller does not know.
  REZ_STORAGE_DEVICE unknown = device(0);
  unknown.word[REZ_DEVICE_TARGET] = 9;
  EXPECT_EQ(12u, RezStorageDevice2(handle_, &unknown, 0, &p, &result));

  // A verify the controller cannot start.
  sim_.controller(0).spec().firmware.deviceReplies[48] = {5, 0};
  EXPECT_EQ(518u, run(0, 0));
  EXPECT_EQ(72u, run(0, 4));
  sim_.controller(0).spec().firmware.deviceReplies.erase(48);
}

// Drives that logical drives use, and drives that hold a partition table or
// the controller's boot record.
TEST_F(DeviceOperationTest, DrivesInUseOrAlreadyInitialised) {
  volumeOnSecondDrive();
  sim_.clearFibLog();
  EXPECT_EQ(137u, run(1, 4));
  EXPECT_EQ(137u, run(1, 9));
  EXPECT_TRUE(operationRequests().empty());
  EXPECT_FALSE(simDrive(1).operations.down);
  EXPECT_EQ(1u, run(1, 10));  // forced down regardless
  EXPECT_TRUE(simDrive(1).operations.down);
  EXPECT_EQ(1u, run(1, 11));

  // Slice 0 carries the controller's boot record; slice 2 a host partition
  // table but no boot record.
  SimContainerSetup& s = setup(0);
  s.slices[2].mbr = SimMbr::NoCookie;
  s.slices[2].type = 3;
  CT_InvalidateCache(ctx_);
  forgetJobsAndRequests();
  EXPECT_EQ(20u, run(0, 2));
  EXPECT_EQ(20u, run(0, 3));
  EXPECT_EQ(20u, run(2, 2));
  EXPECT_TRUE(operationRequests().empty());
  EXPECT_EQ(1u, run(2, 3));
  ASSERT_EQ(1u, operationRequests().size());
  EXPECT_EQ(SCSI_TASK_ZERO, operationRequests()[0].word(0));
}

// The full ATA erase: clear (7 on a drive without a password), set and erase
// with a fresh random password each time; nothing of it in the logs.
TEST_F(DeviceOperationTest, TheFullAtaEraseUsesAOneTimePassword) {
  for (const char* name : {"var/log/rezfibs.txt", "var/log/rezapi.txt"}) std::ofstream(root_.file(name)).flush();
  std::set<std::string> passwords;
  for (int round = 0; round < 2; ++round) {
    forgetJobsAndRequests();
    REZ_STORAGE_DEVICE_OP_PARAMS p = params(104, REZ_FULL_ATA_ERASE_SELECTOR);
    EXPECT_EQ(1u, run(0, 104, &p));
    const std::vector<DeviceRequest> sent = operationRequests();
    ASSERT_EQ(3u, sent.size());
    const uint32_t tasks[] = {SCSI_TASK_ATA_CLEAR_PASSWORD, SCSI_TASK_ATA_SET_PASSWORD, SCSI_TASK_ATA_SECURE_ERASE};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(52u, sent[i].subCommand);
      EXPECT_EQ(tasks[i], sent[i].word(0));
      EXPECT_EQ(sent[0].password(), sent[i].password());
    }
    const std::string password = sent[0].password();
    EXPECT_EQ(32u, password.size());
    EXPECT_NE(REZ_FULL_ATA_ERASE_SELECTOR, password);
    passwords.insert(password);
    EXPECT_EQ(1, PCK_ScsiDeviceIs(ctx_, driveHandle(0), 1, REZ_ANSWER));  // the erase is a task of the drive
  }
  EXPECT_EQ(2u, passwords.size());

  // An erase that cannot start leaves the drive without the password.
  forgetJobsAndRequests();
  simDrive(0).operations.down = true;
  REZ_STORAGE_DEVICE_OP_PARAMS p = params(104, REZ_FULL_ATA_ERASE_SELECTOR);
  EXPECT_EQ(72u, run(0, 104, &p));
  std::vector<DeviceRequest> sent = operationRequests();
  ASSERT_EQ(4u, sent.size());
  EXPECT_EQ(SCSI_TASK_ATA_CLEAR_PASSWORD, sent[3].word(0));
  EXPECT_EQ(sent[1].password(), sent[3].password());
  EXPECT_TRUE(simDrive(0).operations.ataPassword.empty());
  passwords.insert(sent[1].password());
  simDrive(0).operations.down = false;

  // A drive locked with somebody else's password stops the sequence at the
  // clear.
  forgetJobsAndRequests();
  simDrive(0).operations.ataPassword = "theirs";
  EXPECT_EQ(706u, run(0, 104, &p));
  EXPECT_EQ(1u, operationRequests().size());
  EXPECT_EQ("theirs", simDrive(0).operations.ataPassword);

  for (const char* name : {"var/log/rezfibs.txt", "var/log/rezapi.txt"}) {
    std::ifstream in(root_.file(name));
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& password : passwords) EXPECT_EQ(std::string::npos, text.str().find(password)) << name;
  }
  std::ifstream fibs(root_.file("var/log/rezfibs.txt"));
  EXPECT_TRUE(fibs.peek() != std::ifstream::traits_type::eof());  // the FIB log was written
}

TEST_F(DeviceOperationTest, AtaPasswordsAndTheirLimit) {
  unsigned int set = 1, clear = 0;
  const std::string longest(32, 'p');
  REZ_STORAGE_DEVICE_OP_PARAMS p = params(105, longest.c_str());
  EXPECT_EQ(1u, run(0, 105, &p, &set));
  EXPECT_EQ(longest, simDrive(0).operations.ataPassword);
  EXPECT_EQ(703u, run(0, 105, &p, &set));  // already set
  REZ_STORAGE_DEVICE_OP_PARAMS wrong = params(105, "nope");
  EXPECT_EQ(706u, run(0, 105, &wrong, &clear));
  EXPECT_EQ(1u, run(0, 105, &p, &clear));
  EXPECT_EQ(7u, run(0, 105, &p, &clear));  // nothing to clear

  sim_.clearFibLog();
  const std::string tooLong(33, 'p');
  REZ_STORAGE_DEVICE_OP_PARAMS over = params(105, tooLong.c_str());
  EXPECT_EQ(7u, run(0, 105, &over, &set));
  over.operation = 104;
  EXPECT_EQ(7u, run(0, 104, &over));
  EXPECT_TRUE(operationRequests().empty());
}

TEST_F(DeviceOperationTest, NexusStates) {
  struct Case {
    uint32_t state;
    unsigned int operation;
    unsigned int status;
    unsigned int result;  // for 102
    uint32_t stateAfter;
  };
  const Case cases[] = {
      {0, 102, 1, 0, 0}, {1, 102, 1, 1, 1}, {2, 102, 12, 9, 2}, {3, 102, 6, 9, 3},
      {0, 100, 1, 9, 1}, {1, 101, 1, 9, 0}, {2, 100, 12, 9, 2}, {5, 101, 6, 9, 5},
  };
  for (const Case& c : cases) {
    simDrive(0).operations.nexusState = c.state;
    unsigned int result = 9;
    EXPECT_EQ(c.status, run(0, c.operation, nullptr, &result)) << c.state << " " << c.operation;
    EXPECT_EQ(c.result, result) << c.state << " " << c.operation;
    EXPECT_EQ(c.stateAfter, simDrive(0).operations.nexusState);
  }
}

TEST_F(DeviceOperationTest, JbodAndWearOut) {
  const REZ_STORAGE_DEVICE d = device(1);
  EXPECT_EQ(1u, RezCreateJBOD(handle_, &d));
  EXPECT_TRUE(simDrive(1).operations.jbod);
  EXPECT_EQ(6u, RezCreateJBOD(handle_, &d));  // the controller's refusal
  EXPECT_EQ(1u, RezDeleteJBOD(handle_, &d));
  EXPECT_FALSE(simDrive(1).operations.jbod);
  EXPECT_EQ(6u, RezDeleteJBOD(handle_, &d));
  EXPECT_EQ(7u, RezCreateJBOD(handle_, nullptr));

  EXPECT_EQ(1u, REZSetWearOutParams(handle_, 90, 5, 0x1234));
  EXPECT_EQ((std::vector<uint32_t>{90, 5, 0x1234}), sim_.controller(0).spec().firmware.deviceOperations.wearOut);

  void* readOnly = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &readOnly));
  EXPECT_EQ(122u, RezCreateJBOD(readOnly, &d));
  EXPECT_EQ(122u, RezDeleteJBOD(readOnly, &d));
  EXPECT_EQ(122u, REZSetWearOutParams(readOnly, 1, 2, 3));
  EXPECT_EQ(1u, RezCloseAdapter(readOnly));

  ctx_->bPaused = 1;
  EXPECT_EQ(129u, RezCreateJBOD(handle_, &d));
  EXPECT_EQ(129u, REZSetWearOutParams(handle_, 1, 2, 3));
  ctx_->bPaused = 0;
  auto& gi = ctx_->generalInfo;
  gi.setSupportedOptions2(gi.supportedOptions2() & ~kJbodBit);
  EXPECT_EQ(31u, RezCreateJBOD(handle_, &d));
  EXPECT_EQ(31u, RezDeleteJBOD(handle_, &d));
}

TEST_F(DeviceOperationTest, DevicesOfARelatedControllerGoThroughItsHandle) {
  void* other = nullptr;
  ASSERT_EQ(1u, open("kes1", REZ_ACC_READ_WRITE, &other));
  const uint32_t relatedSerial = context(other)->generalInfo.serialNumber(0);
  ctx_->relatedHandles[ctx_->nRelatedHandles++] = REZ_RELATED_HANDLE{other, relatedSerial, 0};
  context(other)->bPaused = 1;  // a request that reaches the other controller meets its state

  REZ_STORAGE_DEVICE d = device(0);
  d.word[REZ_DEVICE_SERIAL] = relatedSerial;
  EXPECT_EQ(129u, RezStorageDevice2(handle_, &d, 0, nullptr, nullptr));
  context(other)->bPaused = 0;
  sim_.clearFibLog();
  EXPECT_EQ(1u, RezStorageDevice2(handle_, &d, 10, nullptr, nullptr));
  EXPECT_TRUE(sim_.controller(1).spec().drives[0].operations.down);
  EXPECT_FALSE(simDrive(0).operations.down);
  --ctx_->nRelatedHandles;
  EXPECT_EQ(1u, RezCloseAdapter(other));
}

}  // namespace
}  // namespace adaptertest
