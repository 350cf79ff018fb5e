// Requests from several threads meet one driver: none is lost, because each
// loads, changes and saves the state under the driver's lock.
#include <memory>
#include <thread>
#include <vector>

#include "tests/RaidModel/Implementation/Harnoke/JovSimFixture.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/ZeltLinuxIoctlCommand.h"

using namespace zelt;

// Two threads flush volume 20 and two push events, 15 times each, so 30 journal rows and 30 events
// must remain. Pushed events are not requests and add no rows.
TEST_F(JovSimTest, RequestsFromSeveralThreadsAreNeitherLostNorMixed) {
  seed(kSeededDriver);
  constexpr int kEach = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kEach; ++i) {
        auto flush = std::make_unique<_JOV_IOCTL_VD_FLUSH_BUFFER>();
        EXPECT_EQ(ZeltLinuxIoctlCommand().flushVD(flush.get(), 20), 0u);
      }
    });
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        EXPECT_EQ(jovsim_push_event(i, static_cast<uint16_t>(t), "queued", i, 0, 0), 0);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  // Counted before getEvents, which is a request itself and would add a row. The 30 events fit in
  // one reply, which carries up to 256.
  EXPECT_EQ(journalRows(), 2 * kEach);
  auto events = std::make_unique<_JOV_IOCTL_EVENTS_BUF>();
  ASSERT_EQ(ZeltLinuxIoctlCommand().getEvents(events.get()), 0u);
  EXPECT_EQ(jovEventCount(*events), 2u * kEach);
}
