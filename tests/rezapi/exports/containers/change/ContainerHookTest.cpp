// The container change hooks around a change and a removal, with and
// without a host driver, and the rebuild of the cached configuration.

#include "tests/rezapi/ContainerInfoFixture.h"
#include "rezapi/exports/containers/change/RezCtrChangeHooks.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"
#include "sim/machine/SimHostDisks.h"

namespace adaptertest {
namespace {

// Drives the calls that bracket a container change or removal against a simulated controller and
// host, where 1 means success. A prepare call hands back a record through its out parameter, the
// matching complete call takes that record plus a failed flag, and the caller frees a removal
// record afterwards. The last tests rebuild the cached configuration and compare its top-level
// device count with the simulated layout.
class ContainerHookTest : public ContainerInfoTest {};

TEST_F(ContainerHookTest, AChangeIsPreparedAndCompletedWhetherOrNotItFailed) {
  basicLayout();
  for (int failed : {0, 1}) {
    // The bogus non-null start value shows that the call itself writes null; a pointer that began
    // as null would pass even if it were left untouched.
    FAOS_CTR_CHANGE_BASE* change = reinterpret_cast<FAOS_CTR_CHANGE_BASE*>(0x1);
    EXPECT_EQ(1u, RezPrepareCtrForChange(handle_, 2, &change));
    EXPECT_EQ(nullptr, change);  // nothing to prepare on this host
    EXPECT_EQ(1u, RezCtrChangeComplete(handle_, 2, failed, change));
  }
  EXPECT_EQ(1u, RezExposeCtrToOs(handle_, 2, 0));
  // Bit 25 is added to the options already present, so the same call is checked with and without
  // it; both must return 1.
  ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS, ctx_->generalInfo.supportedOptions() | (1u << 25));
  EXPECT_EQ(1u, RezExposeCtrToOs(handle_, 2, 0));  // the controller shows it itself
}

TEST_F(ContainerHookTest, ARemovalHandsBackARecordOnlyWithAHostDriver) {
  basicLayout();
  for (int failed : {0, 1}) {
    FAOS_CTR_REMOVE_BASE* removal = nullptr;
    ASSERT_EQ(1u, RezPrepareCtrForRemoval(handle_, 2, 1, 0, &removal));
    ASSERT_NE(nullptr, removal);
    // The record carries the container number, here 2, in its second word.
    EXPECT_EQ(2u, removal->words[1]);
    EXPECT_EQ(1u, RezCtrRemovalComplete(handle_, 2, failed, removal));
    faos_FreeCtrRemoveRecord(removal);
  }
  EXPECT_EQ(7u, RezPrepareCtrForRemoval(handle_, 2, 1, 0, nullptr));

  // The host has the disk of container 0 open: refused unless forced.
  FAOS_CTR_REMOVE_BASE* refused = nullptr;
  ASSERT_EQ(1u, RezPrepareCtrForRemoval(handle_, 0, 1, 1, &refused));
  faos_FreeCtrRemoveRecord(refused);
  SimHostDisk* disk = sim_.hostDisks().find(0, 0);
  ASSERT_NE(nullptr, disk);
  disk->open = true;
  // Non-null again, so the null check below proves that a refusal clears the out parameter.
  refused = reinterpret_cast<FAOS_CTR_REMOVE_BASE*>(0x1);
  EXPECT_EQ(480u, RezPrepareCtrForRemoval(handle_, 0, 1, 0, &refused));
  EXPECT_EQ(nullptr, refused);
  EXPECT_FALSE(disk->deleted);
  // A removal the controller refused leaves the disk; a completed one
  // deletes it.
  FAOS_CTR_REMOVE_BASE* forced = nullptr;
  // The last argument is what forces: with the disk still open, 0 gave 480 above and 1 succeeds
  // here.
  ASSERT_EQ(1u, RezPrepareCtrForRemoval(handle_, 0, 1, 1, &forced));
  // Completion does not consume the record: the same one serves a failed removal, a refused
  // deletion and the final success, and is freed once after them.
  EXPECT_EQ(1u, RezCtrRemovalComplete(handle_, 0, 1, forced));
  EXPECT_FALSE(sim_.hostDisks().find(0, 0)->deleted);
  EXPECT_EQ(479u, RezCtrRemovalComplete(handle_, 0, 0, forced));  // the driver keeps an open disk
  sim_.hostDisks().find(0, 0)->open = false;
  EXPECT_EQ(1u, RezCtrRemovalComplete(handle_, 0, 0, forced));
  EXPECT_TRUE(sim_.hostDisks().find(0, 0)->deleted);
  faos_FreeCtrRemoveRecord(forced);

  // Without a host driver, preparing still succeeds but yields no record, so completion has to
  // accept null.
  ctx_->bNoHostDriver = 1;
  FAOS_CTR_REMOVE_BASE* removal = reinterpret_cast<FAOS_CTR_REMOVE_BASE*>(0x1);
  EXPECT_EQ(1u, RezPrepareCtrForRemoval(handle_, 2, 1, 0, &removal));
  EXPECT_EQ(nullptr, removal);
  EXPECT_EQ(1u, RezCtrRemovalComplete(handle_, 2, 0, nullptr));
  ctx_->bNoHostDriver = 0;
}

TEST_F(ContainerHookTest, UnknownHandles) {
  void* unknown = reinterpret_cast<void*>(0x55);
  FAOS_CTR_CHANGE_BASE* change = reinterpret_cast<FAOS_CTR_CHANGE_BASE*>(0x1);
  FAOS_CTR_REMOVE_BASE* removal = reinterpret_cast<FAOS_CTR_REMOVE_BASE*>(0x1);
  EXPECT_EQ(9u, RezPrepareCtrForChange(unknown, 0, &change));
  EXPECT_EQ(nullptr, change);
  EXPECT_EQ(9u, RezCtrChangeComplete(unknown, 0, 0, nullptr));
  EXPECT_EQ(9u, RezExposeCtrToOs(unknown, 0, 0));
  EXPECT_EQ(9u, RezPrepareCtrForRemoval(unknown, 0, 0, 0, &removal));
  EXPECT_EQ(nullptr, removal);
  EXPECT_EQ(9u, RezCtrRemovalComplete(unknown, 0, 0, nullptr));
  EXPECT_EQ(9u, RezStartGetConfig(unknown));
}

TEST_F(ContainerHookTest, StartGetConfigRebuildsTheCachedConfiguration) {
  basicLayout();
  useCachedSource();
  ASSERT_EQ(2u, ctx_->pQelIoConfig->topLogDevs.size());
  // The new container goes straight into the simulated setup, so the cache learns of it only
  // through the rebuild: 2 devices become 3.
  put(setup(0), 20, partition(1, 100, 500).primary(1, 5, 1, 0).flags(1));
  setup(0).containers.push_back(container(5, 0x500, 1));
  EXPECT_EQ(1u, RezStartGetConfig(handle_));
  EXPECT_EQ(3u, ctx_->pQelIoConfig->topLogDevs.size());

  // A failed rebuild is the result.
  SimScript refused;
  refused.transport = 10004;
  refused.once = true;
  sim_.controller(0).engine().script(247, refused);
  EXPECT_NE(1u, RezStartGetConfig(handle_));
}

TEST_F(ContainerHookTest, ControllersWithoutTheDeviceCommandsHaveNothingToRebuild) {
  openController(1);
  EXPECT_EQ(31u, RezStartGetConfig(handle_));
}

}  // namespace
}  // namespace adaptertest
