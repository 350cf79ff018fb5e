// The hard drive's state and setting changes against the simulated
// controller: what reaches the drive, the controller's refusals with their
// error lines, and the drive tasks' checks before anything is sent.

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

#include "RaidModel/Implementation/Qel/Logical/QelChunk.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "rezapi/exports/containers/info/RezPartitionInfo.h"
#include "rezapi/commands/devices/ScsiDeviceTasks.h"

namespace qeltest {
namespace {

constexpr uint32_t kWriteDriveRecord = 6;  // the container command that writes the drive's record
constexpr uint32_t kWriteCacheBit = 1u << 2, kSecureEraseBit = 1u << 6, kJbodBit = 1u << 27;

class QelDriveOperationsTest : public QelDeviceTest {
 protected:
  QelDriveOperationsTest() {
    sim_.controller(0).spec().identity.supplementFeatures |= kWriteCacheBit | kSecureEraseBit | kJbodBit;
    drive_ = drive(scsi_, DeviceRecord());
  }
  SimDrive& simDrive() { return sim_.controller(0).spec().drives.at(0); }
  bool containerCommandSent(uint32_t code) {
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.ctCode == code) return true;
    }
    return false;
  }
  uint32_t cachePolicy() { return simDrive().metadata.writeCachePolicy; }
  struct Request {
    uint32_t subCommand, task, repair;
  };
  // The device requests in the FIB log.
  std::vector<Request> deviceRequests() {
    std::vector<Request> out;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command != 500 || r.vmClass != 3) continue;
      const uint32_t sub = recordU32(r.bytes.data(), 48);
      const unsigned char* payload = r.bytes.data() + 52;
      if (sub == 48 || sub == 52 || sub == 80)
        out.push_back(Request{sub, recordU32(payload, 0), recordU32(payload, SCSI_TASK_REPAIR)});
    }
    return out;
  }

  QelHardDrive* drive_ = nullptr;
};

TEST_F(QelDriveOperationsTest, ChangesReachTheDrive) {
  struct Row {
    const char* what;
    std::function<Ret()> call;
    std::function<bool()> done;
  } rows[] = {
      {"initialise", [&] { return drive_->initializeHardDrive(); },
       [&] { return containerCommandSent(kWriteDriveRecord); }},
      {"create JBOD", [&] { return drive_->createJBOD(); }, [&] { return simDrive().operations.jbod; }},
      {"delete JBOD", [&] { return drive_->deleteJBOD(); }, [&] { return !simDrive().operations.jbod; }},
      {"write cache on", [&] { return drive_->setWriteCacheEnable(true); }, [&] { return cachePolicy() == 1; }},
      {"cache mode 3 is off", [&] { return drive_->setPhysicalDriveCache(EnumHardDriveCacheMode(3)); },
       [&] { return cachePolicy() == 0; }},
      {"cache mode 0 is on", [&] { return drive_->setPhysicalDriveCache(EnumHardDriveCacheMode(0)); },
       [&] { return cachePolicy() == 1; }},
      {"force down", [&] { return drive_->downHardDrive(true); }, [&] { return simDrive().operations.down; }},
      {"enable", [&] { return drive_->downHardDrive(false); }, [&] { return !simDrive().operations.down; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const SimOpenCounts before = sim_.openCounts(0);
    sim_.clearFibLog();
    EXPECT_EQ(row.call().getReturn(), 0) << errorLog();
    EXPECT_TRUE(row.done());
    EXPECT_EQ(sim_.openCounts(0).readWriteOpens - before.readWriteOpens, 1u);
  }
}

TEST_F(QelDriveOperationsTest, RefusalsCarryTheControllerStatus) {
  ASSERT_EQ(drive_->deleteJBOD().getReturn(), -5);  // not a JBOD
  EXPECT_NE(errorLog().find("*** REZ API Error: RezDeleteJBOD() rezStatus=6 ***"), std::string::npos);
  ASSERT_EQ(drive_->createJBOD().getReturn(), 0);
  const Ret again = drive_->createJBOD();
  EXPECT_EQ(again.getReturn(), -5);
  EXPECT_EQ(again.getAPIReturn(), 6);
  EXPECT_NE(errorLog().find("*** REZ API Error: RezCreateJBOD() rezStatus=6 ***"), std::string::npos);

  // Without the controller's JBOD support the request is refused before it is sent.
  sim_.controller(0).spec().identity.supplementFeatures &= ~kJbodBit;
  EXPECT_EQ(drive_->deleteJBOD().getAPIReturn(), 31);
}

TEST_F(QelDriveOperationsTest, TasksAreCheckedThenSent) {
  char password[] = "";
  struct Row {
    int task;
    bool secureErase;  // the controller's feature
    int result;
    int signedValue;
    uint32_t subCommand;  // 0: nothing sent
    uint32_t taskWord;
    uint32_t repair;  // verify only
  } rows[] = {
      {0, true, -2, 0, 0, 0, 0},
      {6, true, -2, 6, 0, 0, 0},
      {4, false, -1, 0, 0, 0, 0},
      {5, false, -1, 0, 0, 0, 0},
      {1, true, 0, 0, 48, SCSI_TASK_VERIFY, 0},
      {2, true, 0, 0, 48, SCSI_TASK_VERIFY, 1},
      {3, true, 0, 0, 48, SCSI_TASK_ZERO, 0},
      {4, true, 0, 0, 48, SCSI_TASK_SECURE_ERASE, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.task);
    sim_.controller(0).jobs().all().clear();
    sim_.clearFibLog();
    adapter_->setFeature(featSecureErase, row.secureErase ? 1 : 0);
    const size_t logBefore = errorLog().size();
    const Ret ret = drive_->startTask(EnumHardDriveTask(row.task), password);
    EXPECT_EQ(ret.getReturn(), row.result) << errorLog();
    const auto sent = deviceRequests();
    if (row.subCommand == 0) {
      EXPECT_TRUE(sent.empty());
      if (row.result == -2) {
        EXPECT_EQ(ret.getSignedReturn(), row.signedValue);
        EXPECT_NE(errorLog().find("Invalid hard drive task type.", logBefore), std::string::npos);
      } else {
        EXPECT_EQ(errorLog().size(), logBefore);  // a refused secure erase writes no line
      }
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].subCommand, row.subCommand);
    EXPECT_EQ(sent[0].task, row.taskWord);
    if (row.taskWord == SCSI_TASK_VERIFY) {
      EXPECT_EQ(sent[0].repair, row.repair);
    }
  }
}

TEST_F(QelDriveOperationsTest, StateChanges) {
  // Only "failed" and "ready" are states a caller may ask for.
  SimOpenCounts before = sim_.openCounts(0);
  const Ret refused = drive_->setState(EnumPhysicalDeviceState(3));
  EXPECT_EQ(refused.getReturn(), -2);
  EXPECT_EQ(refused.getSignedReturn(), 3);
  EXPECT_NE(errorLog().find("invalid (HardDrive) state, paramValue=3"), std::string::npos);
  EXPECT_EQ(sim_.openCounts(0).readWriteOpens, before.readWriteOpens);

  // Ready: verify-and-replace of the drive.
  sim_.clearFibLog();
  ASSERT_EQ(drive_->setState(EnumPhysicalDeviceState(5)).getReturn(), 0) << errorLog();
  const auto sent = deviceRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].task, SCSI_TASK_VERIFY);
  EXPECT_EQ(sent[0].repair, 1u);

  // Failed: unused space is passed over; a drive without used space (a
  // spare, a free drive) has nothing to fail and is refused, and a drive
  // without an attachment cannot be made ready.
  auto* bare = new QelHardDrive(adapter_.get(), scsi_, 5, 100);
  scsi_->addChild(bare);
  bare->addChild(new QelChunk(nullptr, bare, nullptr, 0, 100, EnumChunkType(0), 0, EnumChunkState(0), 0, 1));
  sim_.clearFibLog();
  const Ret nothingToFail = bare->setState(EnumPhysicalDeviceState(2));
  EXPECT_EQ(nothingToFail.getReturn(), -2);
  EXPECT_NE(errorLog().find("HardDrive holds no logical-drive space to fail, paramValue=2"), std::string::npos);
  EXPECT_TRUE(deviceRequests().empty());
  const Ret noAttachment = bare->setState(EnumPhysicalDeviceState(5));
  EXPECT_EQ(noAttachment.getReturn(), -2);
  EXPECT_NE(errorLog().find("HardDrive had no REZ attachment, paramValue=0"), std::string::npos);

  // Space of a logical drive: its partition is failed; one the controller
  // does not hold is refused with the call's line.
  LogicalDrive consumer;
  REZ_PARTITION_INFO info{};
  memcpy(info.bytes, attachOf(drive_).rezDevice(), sizeof(REZ_STORAGE_DEVICE));
  setRecordU64(info.bytes, offsetof(REZ_PARTITION, offset), 0x7000000ull * 512);
  setRecordU64(info.bytes, offsetof(REZ_PARTITION, size), 64ull * 512);
  drive_->addChild(new QelChunk(&info, drive_, &consumer, 0x7000000, 64, EnumChunkType(0), 0, EnumChunkState(0), 0, 1));
  const Ret failed = drive_->setState(EnumPhysicalDeviceState(2));
  EXPECT_EQ(failed.getReturn(), -5);
  EXPECT_NE(errorLog().find("RezFailPartition(x,x,x) rezStatus="), std::string::npos);
}

}  // namespace
}  // namespace qeltest
