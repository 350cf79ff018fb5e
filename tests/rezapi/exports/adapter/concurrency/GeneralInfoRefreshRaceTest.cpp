// A refresh of an open controller's general information while another thread
// reads the block, as the controller's event thread does when it sends a
// command: a controller whose state does not change shows the reader the
// same block throughout, with no word cleared and set again by the refresh.

#include <string.h>

#include <atomic>
#include <thread>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace adaptertest {
namespace {

class GeneralInfoRefreshRaceTest : public AdapterTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GeneralInfoRefreshRaceTest, AReaderSeesTheSteadyBlockWhileItIsRefreshed) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open(GetParam(), REZ_ACC_READ_ONLY, &handle));
  REZ_GENERAL_INFO2 refreshed;
  // One refresh first: the open and the refresh agree on every word after it.
  ASSERT_EQ(1u, RezGetGeneralInformation2Ex(handle, 0, &refreshed, 0));
  const REZ_GENERAL_INFO2& live = context(handle)->generalInfo;
  REZ_GENERAL_INFO2 steady;
  memcpy(steady.data(), live.data(), GI_SIZE);

  std::atomic<bool> done{false};
  std::atomic<int> changedReads{0};
  std::thread reader([&] {
    while (!done.load()) {
      if (live.supportedOptions2() != steady.supportedOptions2() || live.enabledFeatures() != steady.enabledFeatures() ||
          live.enabledFeatures2() != steady.enabledFeatures2() || live.serialNumber(0) != steady.serialNumber(0) ||
          live.u32(GI_DEVICE_CACHE_POLICY) != steady.u32(GI_DEVICE_CACHE_POLICY)) {
        ++changedReads;
      }
    }
  });
  for (int i = 0; i < 100; ++i) ASSERT_EQ(1u, RezGetGeneralInformation2Ex(handle, 0, &refreshed, 0));
  done = true;
  reader.join();

  EXPECT_EQ(0, changedReads.load());
  EXPECT_EQ(0, memcmp(steady.data(), live.data(), GI_SIZE));
  EXPECT_EQ(0, memcmp(steady.data(), refreshed.data(), GI_SIZE));
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, GeneralInfoRefreshRaceTest, ::testing::Values("kes0", "kes1"));

}  // namespace
}  // namespace adaptertest
