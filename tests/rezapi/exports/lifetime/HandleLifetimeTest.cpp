// A handle closed while other threads call on it, and opens that fail half
// way: no caller may touch a context after it is freed, and a failed open
// leaves nothing behind. Runs under AddressSanitizer and ThreadSanitizer.

#include <dirent.h>
#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"
#include "tests/rezapi/AdapterFixture.h"

namespace adaptertest {
namespace {

constexpr uint16_t kIsAdapterPaused = 704;

size_t openDescriptors() {
  size_t count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

class HandleLifetimeTest : public AdapterTest {
 protected:
  // Makes the controller slow (2 ms per FIB, spent outside the simulator's
  // lock), and tells when a call has reached FIB 704.
  void slowPausedQuestion() {
    sim_.setFibLatency(2000);
    sim_.controller(0).addFibHandler(kIsAdapterPaused, [this](unsigned char* fib, uint32_t fibSize) {
      insideController_ = true;
      memset(fib + 32, 0, fibSize - 32);
    });
  }
  std::atomic<bool> insideController_{false};
};

// Calls the export until the handle is gone; false when any call gave a
// status other than 1 before the 9 that ends it.
bool callUntilClosed(void* handle) {
  for (;;) {
    unsigned int paused = 7;
    unsigned int status = RezIsAdapterPausedEx(handle, &paused);
    if (status == REZ_STS_INVALID_HANDLE) return true;
    if (status != REZ_STS_SUCCESS || paused != 0) return false;
  }
}

TEST_F(HandleLifetimeTest, CloseWaitsForTheCallInsideAndTheCallWaitingInEveryAccessMode) {
  slowPausedQuestion();
  // Mode 0 serialises callers on the API mutex; mode 2 lets both in at once.
  for (REZ_ACCESS mode : {REZ_ACC_READ_ONLY, REZ_ACC_LL_READ_ONLY}) {
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " round " << round);
      void* handle = nullptr;
      ASSERT_EQ(1u, open("kes0", mode, &handle)) << (sim_.controller(0).refusals().empty() ? "" : sim_.controller(0).refusals()[0]);
      insideController_ = false;
      std::atomic<bool> firstOk{false};
      std::atomic<bool> secondOk{false};
      std::thread first([&] { firstOk = callUntilClosed(handle); });
      std::thread second([&] { secondOk = callUntilClosed(handle); });
      ASSERT_TRUE(eventually([&] { return insideController_.load(); }));
      EXPECT_EQ(1u, RezCloseAdapter(handle));
      first.join();
      second.join();
      EXPECT_TRUE(firstOk.load());
      EXPECT_TRUE(secondOk.load());
      EXPECT_EQ(REZ_STS_INVALID_HANDLE, RezCloseAdapter(handle));
    }
  }
  EXPECT_EQ(0u, UtilHandleTableCount());
  EXPECT_EQ(0u, sim_.aifRegistrations(0));
}

TEST_F(HandleLifetimeTest, ACloseFromInsideACallOnTheSameHandleIsRefused) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &handle));
  unsigned int closedInside = 0;
  unsigned int size = 0;
  unsigned int status = RezRunExport("RezTestOuter", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                                     [&](REZAPI_CONTEXT*) {
                                       closedInside = RezCloseAdapter(handle);
                                       return RezGetConnectorMapSize(handle, &size);
                                     });
  EXPECT_EQ(REZ_STS_UX_MUTEX_GET_LOCK, closedInside);
  EXPECT_EQ(1u, status);  // the handle stayed open
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

// The context of a failing open is never handed out, not even to a thread
// that guesses its handle number.
TEST_F(HandleLifetimeTest, AFailedOpenIsInvisibleToACallerOnTheNextHandleNumber) {
  slowPausedQuestion();
  void* probe = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &probe));
  ASSERT_EQ(1u, RezCloseAdapter(probe));
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    void* next = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(probe) + 1 + round);
    std::atomic<bool> stop{false};
    std::atomic<int> otherStatuses{0};
    std::thread guesser([&] {
      while (!stop) {
        unsigned int paused = 0;
        if (RezIsAdapterPausedEx(next, &paused) != REZ_STS_INVALID_HANDLE) ++otherStatuses;
      }
    });
    sim_.failContainerCommand(73, 5);
    void* handle = nullptr;
    EXPECT_EQ(37u, open("kes0", REZ_ACC_READ_ONLY, &handle));
    stop = true;
    guesser.join();
    EXPECT_EQ(0, otherStatuses.load());
  }
  EXPECT_EQ(0u, UtilHandleTableCount());
}

struct OpenFault {
  const char* what;
  SimFault fault;
  unsigned int status;
};

SimFault ioctlFailsAt(int fibCommand) {
  SimFault fault;
  fault.kind = SimFault::Kind::Errno;
  fault.fibCommand = fibCommand;
  fault.value = EIO;
  return fault;
}

SimFault containerFault(SimFault::Kind kind, int ctCode, uint32_t value = 0) {
  SimFault fault;
  fault.kind = kind;
  fault.fibCommand = 500;
  fault.ctCode = ctCode;
  fault.value = value;
  return fault;
}

TEST_F(HandleLifetimeTest, AnOpenFailingHalfWayLeavesNoHandleLockRegistrationOrDescriptor) {
  const OpenFault cases[] = {
      {"revision check", ioctlFailsAt(701), 479},
      {"paused question", ioctlFailsAt(704), 479},
      {"supplement extension", ioctlFailsAt(707), 479},
      {"FIB 916", ioctlFailsAt(916), 479},
      {"container parameters echo", containerFault(SimFault::Kind::EchoMismatch, 73), 38},
      {"container options echo", containerFault(SimFault::Kind::EchoMismatch, 217), 38},
      {"container count echo", containerFault(SimFault::Kind::EchoMismatch, 4), 38},
      {"miscellaneous status 10013", containerFault(SimFault::Kind::TransportStatus, 87, 10013), 689},
  };
  const size_t descriptors = openDescriptors();
  for (const OpenFault& c : cases) {
    SCOPED_TRACE(c.what);
    sim_.addFault(c.fault);
    void* handle = nullptr;
    EXPECT_EQ(c.status, open("kes0", REZ_ACC_READ_WRITE, &handle));
    sim_.faults().clear();
    EXPECT_EQ(0u, UtilHandleTableCount());
    EXPECT_EQ(0u, sim_.aifRegistrations(0));
    EXPECT_EQ(descriptors, openDescriptors());
    // Another process now gets the controller for read-write.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      void* other = nullptr;
      _exit(RezOpenAdapterA("kes0", nullptr, kApiBuild, REZ_ACC_READ_WRITE, &other, nullptr) == 1 ? 0 : 1);
    }
    int wstatus = 0;
    ASSERT_EQ(child, waitpid(child, &wstatus, 0));
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  }
}

}  // namespace
}  // namespace adaptertest
