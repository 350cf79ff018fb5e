// The automatic-failover option: read and set with the controller's
// container commands 169 and 168, with the access and paused checks of any
// query or change.

#include "tests/rezapi/exports/settings/SettingsFixture.h"
#include "rezapi/exports/settings/RezAutomaticFailover.h"
#include "rezapi/exports/frame/RezCommandStatus.h"

namespace settingstest {
namespace {

using AutomaticFailoverTest = SettingsTest;

TEST_F(AutomaticFailoverTest, TheOptionWordTravelsBothWays) {
  unsigned int word = 99;
  ASSERT_EQ(1u, RezGetAutomaticFailover(rw_, &word));
  EXPECT_EQ(4u, word);  // the controller's option word with automatic failover on
  ASSERT_EQ(1u, RezSetAutomaticFailover(rw_, 0));
  EXPECT_EQ(0u, firmwareSpec().containers.autoFailover);
  ASSERT_EQ(1u, sentContainerCommands(168).size());
  ASSERT_EQ(1u, RezGetAutomaticFailover(rw_, &word));
  EXPECT_EQ(0u, word);
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezGetAutomaticFailover(rw_, nullptr));
}

TEST_F(AutomaticFailoverTest, RefusalsComeFromTheFrameAndTheController) {
  void* ro = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &ro));
  sim_.clearFibLog();
  EXPECT_EQ(REZ_STS_CHANGE_ACCESS_REQUIRED, RezSetAutomaticFailover(ro, 4));
  EXPECT_EQ(0u, sentContainerCommands(168).size());
  EXPECT_EQ(1u, RezCloseAdapter(ro));

  context(rw_)->bPaused = 1;
  unsigned int word = 0;
  EXPECT_EQ(REZ_STS_ADAPTER_PAUSED, RezGetAutomaticFailover(rw_, &word));
  context(rw_)->bPaused = 0;

  // A failed exchange is answered with the transport's status.
  sim_.failContainerCommand(169, 5, 1);
  EXPECT_EQ(REZ_STS_CONTAINER_BAD_STATUS, RezGetAutomaticFailover(rw_, &word));
  sim_.mismatchEcho(168, 1);
  EXPECT_NE(1u, RezSetAutomaticFailover(rw_, 4));
}

}  // namespace
}  // namespace settingstest
