// The simulated tiering driver's hold keeps raw requests waiting inside
// jov_ioctl, untouched by the driver, until it is let go; control calls and
// requests of another process go on meanwhile.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"
#include "sim/jov/JovSimControl.h"
#include "support/ProgressWait.h"
#include "support/TempDir.h"

extern "C" short jov_ioctl(void* request);

namespace {

using zelt::setRecordU32;

constexpr uint32_t kDaemonInfo = 0x1011;
constexpr size_t kDaemonInfoSize = 272;
constexpr uint32_t kDaemonInfoDeclared = 216;

std::vector<uint8_t> daemonInfoRequest() {
  std::vector<uint8_t> bytes(kDaemonInfoSize, 0);
  memcpy(bytes.data(), "Zelt", 4);
  setRecordU32(bytes.data(), 0x08, kDaemonInfo);
  setRecordU32(bytes.data(), 0x14, kDaemonInfoDeclared);
  return bytes;
}

TEST(JovSimHold, ARequestWaitsInsideTheCallUntilLetGoAndOnlyThisProcessIsHeld) {
  testsupport::TempDir dir;
  ASSERT_EQ(jovsim_set_directory(dir.path().c_str()), 0);
  ASSERT_EQ(jovsim_reset(), 0);
  ASSERT_EQ(jovsim_hold_requests(1), 0);
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    std::vector<uint8_t> request = daemonInfoRequest();
    jov_ioctl(request.data());
    returned = true;
  });
  const bool held = testsupport::waitForProgress(
      {"a request held", "requests held"}, [] { return jovsim_held_requests() == 1; }, [] { return jovsim_held_requests(); });
  // Held before the driver saw it: nothing journalled, and a control call
  // still answers.
  const long journalled = jovsim_journal_count();
  const bool stillInside = !returned.load();
  // A process of its own over the same directory is not held.
  std::fflush(nullptr);
  const pid_t other = fork();
  if (other == 0) {
    jovsim_hold_requests(0);
    std::vector<uint8_t> request = daemonInfoRequest();
    _exit(jov_ioctl(request.data()) == 0 ? 0 : 1);
  }
  int otherStatus = -1;
  waitpid(other, &otherStatus, 0);
  jovsim_hold_requests(0);
  caller.join();
  EXPECT_TRUE(held);
  EXPECT_TRUE(stillInside);
  EXPECT_EQ(journalled, 0);
  EXPECT_TRUE(WIFEXITED(otherStatus) && WEXITSTATUS(otherStatus) == 0);
  EXPECT_EQ(jovsim_held_requests(), 0);
  EXPECT_EQ(jovsim_journal_count(), 2);
  jovsim_set_directory("");
}

}  // namespace
