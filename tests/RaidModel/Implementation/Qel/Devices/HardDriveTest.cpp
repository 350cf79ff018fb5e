// The hard drive's own operations: disk diagnostics, task progress, identity
// and attributes, and the answers without an attachment.

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/SCSICommand.h"
#include "rezapi/exports/passthrough/RezPassThrough.h"

namespace qeltest {
namespace {

// Types 1 and 2 start a test that is still running when the call returns, so the test can read its
// progress, abort it and only then ask for results. The simulator's runningCode shows which test
// was started.
TEST_F(QelDeviceTest, DiskDiagnosticRunsToItsResult) {
  QelHardDrive* d = drive(scsi_, DeviceRecord());
  ASSERT_EQ(d->startDiskDiagnostic(EnumDiskDiagType(1)).getReturn(), 0);
  EXPECT_TRUE(model().running);
  EXPECT_EQ(model().runningCode, 1);
  // One struct serves both reads. The progress call leaves it in progress, so REZ_DIAG_ABORTED
  // further down must have been written by the results call.
  DISK_DIAGNOSTIC_STATE state{};
  EXPECT_EQ(d->getDiskDiagnosticProgress(state).getReturn(), 0);
  EXPECT_EQ(state.state, REZ_DIAG_IN_PROGRESS);
  EXPECT_EQ(d->abortDiskDiagnostic().getReturn(), 0);
  EXPECT_FALSE(model().running);
  EXPECT_EQ(d->getDiskDiagnosticResults(state).getReturn(), 0);
  EXPECT_EQ(state.state, REZ_DIAG_ABORTED);

  ASSERT_EQ(d->startDiskDiagnostic(EnumDiskDiagType(2)).getReturn(), 0);
  EXPECT_EQ(model().runningCode, 2);
  // Ends the second background test first; otherwise the check that nothing is running after type
  // 7 would see this one.
  d->abortDiskDiagnostic();
  // Any other type runs the drive's default test in the foreground.
  ASSERT_EQ(d->startDiskDiagnostic(EnumDiskDiagType(7)).getReturn(), 0);
  EXPECT_FALSE(model().running);
  // The front entry is the run just made: its code is 0, while the earlier runs had codes 1 and 2.
  EXPECT_EQ(model().results.front().code, 0);
}

// The drive is added to the channel but no QelPhysicalDeviceAttach is built for it, so the calls
// in the table must end in -2 with a log line instead of reaching the controller.
TEST_F(QelDeviceTest, OperationsWithoutAnAttachment) {
  auto* d = new QelHardDrive(adapter_.get(), scsi_, 3, 100);
  scsi_->addChild(d);
  DISK_DIAGNOSTIC_STATE state{};
  SCSICommand command;
  Progress progress;
  ProgressCollection progresses;
  struct Case {
    const char* text;
    std::function<Ret()> call;
  };
  // The calls do not share one wording for the missing attachment, so each row names its own. The
  // lambdas capture by reference; the objects they fill are declared before the table and outlive
  // it.
  const Case cases[] = {
      {"Hard drive object had no attachment", [&] { return d->startDiskDiagnostic(EnumDiskDiagType(1)); }},
      {"Hard drive object had no attachment", [&] { return d->getDiskDiagnosticProgress(state); }},
      {"Hard drive object had no attachment", [&] { return d->scsiPassThruCommand(command); }},
      {"pAttach==NULL", [&] { return d->identifyDevice(true); }},
      {"pAttach==NULL", [&] { return d->getProgress(progress); }},
      {"pAttach==NULL", [&] { return d->getProgress(progresses); }},
      {"pAttach==NULL", [&] { return d->createJBOD(); }},
      {"pAttach==NULL", [&] { return d->deleteJBOD(); }},
      {"Hard drive object had no attachment", [&] { return d->initializeHardDrive(); }},
      {"Hard drive object had no attachment", [&] { return d->setWriteCacheEnable(true); }},
      {"Hard drive object had no attachment", [&] { return d->setPhysicalDriveCache(EnumHardDriveCacheMode(0)); }},
      {"Hard drive object had no attachment", [&] { return d->downHardDrive(false); }},
      {"Hard drive object had no attachment", [&] { return d->startTask(EnumHardDriveTask(1), nullptr); }},
  };
  for (const Case& c : cases) {
    // The log keeps growing and many rows expect the same text. Searching from this offset ties
    // the line found to the current call, not to an earlier row.
    const size_t before = errorLog().size();
    EXPECT_EQ(c.call().getReturn(), -2) << c.text;
    EXPECT_NE(errorLog().find(std::string("*** Bad Parameter: ") + c.text + ", paramValue=0 ***", before),
              std::string::npos);
  }
  // The refused call must leave the collection untouched. An idle drive that has an attachment
  // adds one entry, as the next test shows.
  EXPECT_EQ(progresses.getProgressCount(), 0u);
  // This call returns a plain value rather than a Ret, so it is checked outside the table: without
  // an attachment it answers 0.
  EXPECT_EQ(d->getSCSIPowerManagementState(), 0);
}

// An idle drive still reports success. Channel 1 and device 2 differ, so swapped address fields
// would show.
TEST_F(QelDeviceTest, ProgressOfADriveWithoutTasks) {
  QelHardDrive* d = drive(sas_, DeviceRecord().at(1, 2), 2);
  Progress progress;
  ProgressCollection progresses;
  EXPECT_EQ(d->getProgress(progress).getReturn(), 0);
  EXPECT_EQ(progress.getDeviceAddr()->getChannelID(), 1u);
  EXPECT_EQ(progress.getDeviceAddr()->getDeviceID(), 2u);
  EXPECT_EQ(progress.getDeviceAddr()->getAdapterID(), 0u);
  EXPECT_EQ(progress.getType(), 0);
  EXPECT_EQ(d->getProgress(progresses).getReturn(), 0);
  EXPECT_EQ(progresses.getProgressCount(), 1u);
}

TEST_F(QelDeviceTest, IdentityAttributesAndReplication) {
  // The two fields set here come back below as isCandidateSpare=true and blockSize=512.
  QelHardDrive* d = drive(scsi_, DeviceRecord().u32(PDA_CANDIDATE_SPARE, 1).u32(PDA_BLOCK_SIZE, 512));
  EXPECT_STREQ(d->typeName(), "QelHardDrive");
  EXPECT_TRUE(d->isInstanceOf("QelHardDrive") && d->isInstanceOf("HardDrive"));
  EXPECT_FALSE(d->isInstanceOf("QelAdapter"));
  const std::string user = attributeLines(xmlOf([&](Writer* w) { d->writeToXML(w); }));
  EXPECT_NE(user.find("maxUsableBlocks=0\nisCandidateSpare=true\npmState=0\npmSupportedState=0\nnonSpinning=false\n"
                      "VandrellCapable=false\nVandrellAssigned=false\nsataNCQEnabled=false\n"
                      "isOSPartitionPresent=false\nblockSize=512\n"),
            std::string::npos)
      << user;
  EXPECT_EQ(user.find("rezStdDevType"), std::string::npos);

  // The copy takes over scsiID but not the attachment, so identifying it is refused with -2, like
  // a drive that never had one.
  d->scsiID = 4;
  QelHardDrive copy(adapter_.get(), sas_, *d);
  EXPECT_EQ(copy.scsiID, 4u);
  EXPECT_EQ(copy.disksetID, 0x7FFFFFFFu);
  EXPECT_EQ(copy.attachment(), nullptr);
  EXPECT_EQ(copy.identifyDevice(true).getReturn(), -2);
}

}  // namespace
}  // namespace qeltest
