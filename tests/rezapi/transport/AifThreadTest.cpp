// The AIF thread of an open controller: injected AIFs reach the handlers by
// their command, the job-progress count is bounded by what the FIB holds, and
// the thread ends on close or when the driver forgets its registration.

#include <string.h>

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/transport/AifThread.h"
#include "rezapi/os/sync/CAdapterLockHandler.h"
#include "rezapi/os/driver/FauxAifChannel.h"
#include "rezapi/os/driver/FauxCommContext.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/vocabulary/KernelDriver.h"

namespace adaptertest {
namespace {

// Handlers add entries on the AIF thread while the test polls the size, so both go through the
// mutex. Code that touches calls directly has to take the mutex itself.
struct Received {
  std::mutex mutex;
  std::vector<std::string> calls;
  void add(const std::string& call) {
    std::lock_guard<std::mutex> guard(mutex);
    calls.push_back(call);
  }
  size_t size() {
    std::lock_guard<std::mutex> guard(mutex);
    return calls.size();
  }
};
// Global because the handlers in kRecorder capture nothing and have no other way to reach it.
Received received;

// Each handler writes a word for its kind and the first number it was given, so one list shows
// which handler ran, with what, and in which order.
const AifHandlers kRecorder{
    [](REZAPI_CONTEXT*, REZAPI_CONTEXT*, const unsigned char* body, size_t) {
      received.add("event " + std::to_string(recordU32(body, 0)));
    },
    [](REZAPI_CONTEXT*, REZAPI_CONTEXT*, const unsigned char* report) {
      received.add("job " + std::to_string(recordU32(report, 0)));
    },
    [](REZAPI_CONTEXT*, REZAPI_CONTEXT*, uint32_t type, const unsigned char* details, size_t) {
      received.add("report " + std::to_string(type) + " " + std::to_string(recordU32(details, 0)));
    }};

// The parameter is the controller's index in the simulator, and name() gives the matching adapter
// name.
class AifThreadTest : public AdapterTest, public ::testing::WithParamInterface<int> {
 protected:
  // The old entries are cleared and the handlers installed before a test opens an adapter, so its
  // thread finds the recorder in place from its first AIF.
  AifThreadTest() {
    {
      std::lock_guard<std::mutex> guard(received.mutex);
      received.calls.clear();
    }
    previous_ = AIF_SetHandlers(&kRecorder);
  }
  // The destructor runs after TearDown, so the recorder stays installed until the fixture has
  // finished.
  ~AifThreadTest() override { AIF_SetHandlers(previous_); }
  const AifHandlers* previous_ = nullptr;
  const char* name() const { return GetParam() == 0 ? "kes0" : "kes1"; }

  // The first word of report i is 100 + i, which makes the number and order of the reports
  // visible: three reports are recorded as job 100, 101 and 102.
  std::vector<uint8_t> jobReports(uint32_t count) {
    std::vector<uint8_t> body(count * AIF_REPORT_SIZE, 0);
    for (uint32_t i = 0; i < count; ++i) setRecordU32(body.data(), i * AIF_REPORT_SIZE, 100 + i);
    return body;
  }
};

TEST_P(AifThreadTest, InjectedAifsReachTheThreadAndTheThreadEndsOnClose) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open(name(), REZ_ACC_READ_ONLY, &handle));
  ASSERT_EQ(1u, sim_.aifRegistrations(GetParam()));
  std::vector<uint8_t> report(16, 0);    // from data offset 8 on
  setRecordU32(report.data(), 0, 0x8000);  // event type (data offset 8)
  setRecordU32(report.data(), 8, 42);      // first word of the details (data offset 16)
  std::vector<uint8_t> event(8, 0);
  setRecordU32(event.data(), 0, 23);
  // The six AIFs give 14 entries: one event, one report, three jobs from size 184 (40 + 3 * 48),
  // none from the driver notification, none from size 87, which is one byte short of a full
  // report, and nine from 0xFFFF, where the count stops at what the FIB holds.
  sim_.injectAif(GetParam(), AifCmdEventNotify, 480, event);
  sim_.injectAif(GetParam(), AifCmdAPIReport, 480, report);
  sim_.injectAif(GetParam(), AifCmdJobProgress, 40 + 3 * 48, jobReports(3));
  sim_.injectAif(GetParam(), AifCmdDriverNotify, 480, {});
  sim_.injectAif(GetParam(), AifCmdJobProgress, 87, jobReports(1));
  sim_.injectAif(GetParam(), AifCmdJobProgress, 0xFFFF, jobReports(9));
  // Both counts are awaited because an AIF handed out by the driver may not have passed through
  // its handler yet.
  ASSERT_TRUE(eventually(
      {"6 AIFs handed out and 14 items received", "AIFs handed out, items received"},
      [&] { return sim_.aifDelivered(GetParam()) == 6 && received.size() == 14; },
      [&] { return std::to_string(sim_.aifDelivered(GetParam())) + ", " + std::to_string(received.size()); }));
  {
    std::lock_guard<std::mutex> guard(received.mutex);
    const std::vector<std::string> expected = {"event 23", "report 32768 42", "job 100", "job 101", "job 102",
                                               "job 100", "job 101", "job 102", "job 103", "job 104",
                                               "job 105", "job 106", "job 107", "job 108"};
    EXPECT_EQ(expected, received.calls);
  }
  EXPECT_EQ(1u, RezCloseAdapter(handle));
  EXPECT_EQ(0u, sim_.aifRegistrations(GetParam()));
}

TEST_P(AifThreadTest, OnlyModesZeroOneAndFourStartAThread) {
  const struct {
    REZ_ACCESS mode;
    size_t registrations;
  } cases[] = {{REZ_ACC_READ_ONLY, 1}, {REZ_ACC_READ_WRITE, 1}, {REZ_ACC_LL_READ_ONLY, 0},
               {REZ_ACC_LL_READ_WRITE, 0}, {REZ_ACC_SNAPSHOT, 1}, {REZ_ACC_LL_SNAPSHOT, 0}, {REZ_ACC_UTILITY, 0}};
  // Every mode is closed before the next is opened, so the registration count starts from 0 each
  // time. The flag in the context has to agree with what the driver sees.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    void* handle = nullptr;
    ASSERT_EQ(1u, open(name(), c.mode, &handle));
    EXPECT_EQ(c.registrations, sim_.aifRegistrations(GetParam()));
    EXPECT_EQ(c.registrations, context(handle)->bAifThreadStarted);
    EXPECT_EQ(1u, RezCloseAdapter(handle));
    EXPECT_EQ(0u, sim_.aifRegistrations(GetParam()));
  }
}

TEST_P(AifThreadTest, AThreadWhoseRegistrationTheDriverForgotEndsAndTheCloseStillFinishes) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open(name(), REZ_ACC_READ_WRITE, &handle));
  REZAPI_CONTEXT* ctx = context(handle);
  sim_.forgetAifRegistrations(GetParam());
  // The fetch now fails with EINVAL: the thread ends and posts its exit.
  ASSERT_TRUE(eventually([&] { return __atomic_load_n(&ctx->bAifThreadInDriver, __ATOMIC_ACQUIRE) == 0; }));
  EXPECT_EQ(479u, RezCloseAdapter(handle));  // the driver refuses to close what it forgot
  // The failed close has still used up the handle: a second close gets 9. The adapter lock is
  // released too, without which the open below could not succeed.
  EXPECT_EQ(9u, RezCloseAdapter(handle));
  EXPECT_EQ(0u, clsALH.holders(name()));
  ASSERT_EQ(1u, open(name(), REZ_ACC_READ_WRITE, &handle));
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

// A thread slow to open its slot makes the start give up (the open then
// fails and the context is released): the stop that follows must still find
// the slot and end the thread, or the thread would fetch from a freed context.
TEST_P(AifThreadTest, AStopWhileTheThreadIsStillOpeningItsSlotEndsTheThread) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open(name(), REZ_ACC_READ_WRITE, &handle));
  REZAPI_CONTEXT* ctx = context(handle);
  // Ends the thread that the open started, so that the same context can go through a start under
  // the test's control.
  AIF_StopThreadProcessing(ctx);
  ASSERT_EQ(0u, sim_.aifRegistrations(GetParam()));

  std::atomic<unsigned> startStatus{0};
  std::atomic<bool> stopped{false};
  std::thread opener;
  {
    // The slot table's mutex held here keeps the new thread inside its open.
    FaosMutexLock slotTable(ctx->pCommContext->hAifMutex);
    // Start and stop run on a thread of their own, because both would block the test while it
    // holds the mutex. In startStatus, 0 means still starting, 1 started, and anything else the
    // status thrown.
    opener = std::thread([&] {
      try {
        AIF_StartThreadProcessing(ctx);
        startStatus = 1;
      } catch (REZ_STATUS status) {
        startStatus = status;
      }
      AIF_StopThreadProcessing(ctx);
      stopped = true;
    });
    ASSERT_TRUE(eventually([&] { return startStatus.load() != 0; }));
    // The start gave up waiting, although the thread it created still exists and hangs at the
    // mutex.
    EXPECT_EQ(490u, startStatus.load());
    usleep(100000);  // the stop is now requested and waiting
  }
  if (!eventually([&] { return stopped.load(); })) {
    // Joining a stuck thread would hang the test, and destroying a std::thread that is still
    // joinable ends the process.
    opener.detach();
    FAIL() << "the stop never ended the thread";
  }
  opener.join();
  EXPECT_EQ(0u, sim_.aifRegistrations(GetParam()));
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

TEST_P(AifThreadTest, ThreeSlotsPerChannelAndAFailedRegistrationGivesItsSlotBack) {
  void* handle = nullptr;
  // This mode starts no AIF thread, so all slots of the channel are free for the test.
  ASSERT_EQ(1u, open(name(), REZ_ACC_LL_READ_ONLY, &handle));
  REZAPI_CONTEXT* ctx = context(handle);
  sim_.failIoctl(REZCTL_OPEN_GET_ADAPTER_FIB, EIO);
  EXPECT_THROW(faos_OpenAIFReceiveChannel(ctx), REZ_STATUS);
  void* slots[3] = {};
  for (void*& slot : slots) slot = faos_OpenAIFReceiveChannel(ctx);
  // Getting the first slot shows that the failed registration before did not keep it.
  EXPECT_EQ(&ctx->pCommContext->aifSlot[0], slots[0]);
  // Caught by hand and not with EXPECT_THROW, since the value of the status matters as well.
  try {
    faos_OpenAIFReceiveChannel(ctx);
    ADD_FAILURE() << "a fourth slot was handed out";
  } catch (REZ_STATUS status) {
    EXPECT_EQ(215u, status);
  }
  _FIB fib;
  EXPECT_EQ(AIF_NONE_PENDING, faos_GetAIF(ctx, slots[1], 0, &fib));
  sim_.injectAif(GetParam(), AifCmdEventNotify, 480, {7, 0, 0, 0});
  EXPECT_EQ(AIF_GOT_FIB, faos_GetAIF(ctx, slots[1], 0, &fib));
  // The injected body starts at data offset 8, so its first word, 7, is found there.
  EXPECT_EQ(7u, fibDataU32(&fib, 8));
  faos_CloseAIFReceiveChannel(ctx, slots[0]);
  EXPECT_EQ(AIF_SLOT_NOT_OPEN, faos_GetAIF(ctx, slots[0], 0, &fib));
  // A closed slot is handed out again; the other two are still taken.
  EXPECT_EQ(slots[0], faos_OpenAIFReceiveChannel(ctx));
  for (void* slot : slots) faos_CloseAIFReceiveChannel(ctx, slot);
  EXPECT_EQ(0u, sim_.aifRegistrations(GetParam()));
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

TEST_P(AifThreadTest, AifRequestsTravelInFib700AndFailuresLeaveTheReplyAlone) {
  void* handle = nullptr;
  ASSERT_EQ(1u, open(name(), REZ_ACC_LL_READ_WRITE, &handle));
  REZAPI_CONTEXT* ctx = context(handle);
  // Forgets the FIBs of the open, so that the log holds exactly the one sent below.
  sim_.clearFibLog();
  unsigned char request[72] = {};
  setRecordU32(request, 0, 109);  // an API job update for a job the controller does not have
  setRecordU32(request, 8, 0x55);
  _FIB reply;
  // The fill pattern shows which bytes of the reply were written.
  memset(reply.bytes, 0xCC, sizeof reply.bytes);
  EXPECT_EQ(1u, AIF_SendFIB(ctx, request, sizeof request, &reply, 1));
  ASSERT_EQ(1u, sim_.fibLog().size());
  EXPECT_EQ(700u, sim_.fibLog()[0].command);
  EXPECT_EQ(72u, sim_.fibLog()[0].size);
  EXPECT_EQ(700u, fibCommand(&reply));
  EXPECT_EQ(4u, fibDataU32(&reply, 4));  // AifStsBadJobID
  EXPECT_EQ(0xCCu, reply.bytes[FIB_SMALL_SIZE]);  // only the 512 bytes of the FIB are copied

  // Two failures are needed, one for each send below. With 0 as last argument the failure comes
  // back as status 479 and the reply keeps its pattern; with 1 it is thrown.
  sim_.failIoctl(REZCTL_SENDFIB, EIO, 2);
  memset(reply.bytes, 0xCC, sizeof reply.bytes);
  EXPECT_EQ(479u, AIF_SendFIB(ctx, request, sizeof request, &reply, 0));
  EXPECT_EQ(0xCCu, reply.bytes[0]);
  EXPECT_THROW(AIF_SendFIB(ctx, request, sizeof request, &reply, 1), REZ_STATUS);
  EXPECT_EQ(1u, RezCloseAdapter(handle));
}

TEST(AifReportCount, BoundedByWhatTheFibHolds) {
  // The count is (size - 40) / 48, at least 0 and at most 9. Size 135 leaves 95 bytes and gives 1,
  // 136 gives 2, and 520 would give 10 but is held at 9.
  const struct {
    uint32_t size;
    uint32_t count;
  } cases[] = {{0, 0}, {40, 0}, {87, 0}, {88, 1}, {135, 1}, {136, 2}, {472, 9}, {520, 9}, {0xFFFF, 9}};
  for (const auto& c : cases) EXPECT_EQ(c.count, AIF_JobProgressReportCount(c.size)) << c.size;
}

// The generated names become part of the test names, where gtest accepts letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(BothControllers, AifThreadTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "Full" : "Older");
                         });

}  // namespace
}  // namespace adaptertest
