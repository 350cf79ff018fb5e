// What the controller keeps per drive: its write-cache policy, the failover
// entries on its slice and the candidate-spare mark in its software sector.

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/commands/devices/CtDeviceCachePolicy.h"
#include "rezapi/commands/devices/CtFailoverMarks.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"

namespace adaptertest {
namespace {


class DriveMetadataTest : public ContainerTest {
 protected:
  // The full controller's first drive (slice 0).
  SimDrive& drive() { return sim_.controller(0).spec().drives[0]; }
  uint32_t handle() { return sim_.controller(0).handleOf(drive()); }
};

TEST_F(DriveMetadataTest, TheDrivePolicyReadsAsOnOrOffAndRefusalsMapToStatuses) {
  openController(0);
  struct Read {
    uint32_t word;
    unsigned int status;
    uint32_t on;
  } reads[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 1}, {3, 37, 9}};
  for (const Read& r : reads) {
    SCOPED_TRACE(r.word);
    drive().metadata.writeCachePolicy = r.word;
    uint32_t on = 9;
    EXPECT_EQ(r.status, thrown([&] { CT_GetDeviceCachePolicy(ctx_, handle(), &on); }));
    EXPECT_EQ(r.on, on);
  }

  struct Refusal {
    uint32_t r0;
    unsigned int get;
    unsigned int set;
  } refusals[] = {{219, 12, 12}, {226, 31, 31}, {350, 37, 701}, {351, 37, 701}, {17, 37, 37}};
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.r0);
    drive().metadata.policyRefusal = r.r0;
    uint32_t on = 0;
    EXPECT_EQ(r.get, thrown([&] { CT_GetDeviceCachePolicy(ctx_, handle(), &on); }));
    EXPECT_EQ(r.set, thrown([&] { CT_SetDeviceCachePolicy(ctx_, handle(), 1); }));
  }
  drive().metadata.policyRefusal = 0;
  // A handle the controller does not know.
  EXPECT_EQ(12u, thrown([&] { CT_SetDeviceCachePolicy(ctx_, 0xABCDEF, 1); }));
}

TEST_F(DriveMetadataTest, SettingThePolicySendsOneOrZeroAndTheDriveKeepsIt) {
  openController(0);
  for (int on : {7, 0, 1}) {
    SCOPED_TRACE(on);
    EXPECT_EQ(1u, thrown([&] { CT_SetDeviceCachePolicy(ctx_, handle(), on); }));
    EXPECT_EQ(on != 0 ? 1u : 0u, drive().metadata.writeCachePolicy);
    uint32_t read = 9;
    CT_GetDeviceCachePolicy(ctx_, handle(), &read);
    EXPECT_EQ(on != 0 ? 1u : 0u, read);
  }
}

TEST_F(DriveMetadataTest, OnlyMarkedEntriesInBlockTwoCountAsFailoverEntries) {
  openController(0);
  EXPECT_EQ(0u, CT_GetSliceFailoverCount(ctx_, 0));  // the block holds other data
  for (int i = 0; i < 3; ++i) drive().metadata.addFailoverEntry(FAILOVER_MARKER);
  drive().metadata.addFailoverEntry(0x12345678);
  drive().metadata.addFailoverEntry(FAILOVER_MARKER_2);
  EXPECT_EQ(4u, CT_GetSliceFailoverCount(ctx_, 0));

  // Every entry marked; and the reads that fail report none.
  for (int i = 0; i < 64; ++i) drive().metadata.addFailoverEntry(FAILOVER_MARKER);
  EXPECT_EQ(63u, CT_GetSliceFailoverCount(ctx_, 0));
  EXPECT_EQ(0u, CT_GetSliceFailoverCount(ctx_, 9));  // no drive on the slice
  SimScript broken;
  broken.transport = 10004;
  sim_.controller(0).engine().script(90, broken);
  EXPECT_EQ(0u, CT_GetSliceFailoverCount(ctx_, 0));
}

TEST_F(DriveMetadataTest, TheCandidateMarkCountsOnlyInTheManagementRecord) {
  sim_.controller(0).spec().identity.supplementFeatures |= kSoftwareSectors;
  openController(0);
  EXPECT_EQ(0u, CT_IsCandidateSpare(ctx_, handle()));  // a blank sector

  drive().metadata.writeCandidateRecord(1);
  EXPECT_EQ(1u, CT_IsCandidateSpare(ctx_, handle()));
  drive().metadata.writeCandidateRecord(5);
  EXPECT_EQ(5u, CT_IsCandidateSpare(ctx_, handle()));  // the flag as stored
  drive().metadata.writeCandidateRecord(0);
  EXPECT_EQ(0u, CT_IsCandidateSpare(ctx_, handle()));

  // Another program's record with the same flag word; a failing read.
  drive().metadata.writeCandidateRecord(1);
  drive().metadata.softwareSector[11] = '!';
  EXPECT_EQ(0u, CT_IsCandidateSpare(ctx_, handle()));
  EXPECT_EQ(0u, CT_IsCandidateSpare(ctx_, 0xABCDEF));
}

TEST_F(DriveMetadataTest, WithoutSoftwareSectorsTheMarkIsNotAskedFor) {
  openController(0);
  drive().metadata.writeCandidateRecord(1);
  sim_.clearFibLog();
  EXPECT_EQ(0u, CT_IsCandidateSpare(ctx_, handle()));
  EXPECT_EQ(0u, sentCount(208));
}

}  // namespace
}  // namespace adaptertest
