/*
 * Checks the frame that runs the body of each export: it resolves the handle, tests the access
 * class and the paused state, takes the API mutex, runs the body and releases everything on the
 * way out. Contexts are registered in the real handle table, so the tests can watch the mutex, the
 * in-API flag and the scratch buffer from outside and from within a body. Further tests cover the
 * handle table itself, the trace file and the wide-string helpers. Tests with a second thread use
 * promises to fix the order in which the threads act.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/rezapi/RezapiFixture.h"
#include "rezapi/os/sync/CMutexHandle.h"
#include "rezapi/os/trace/FaWideString.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "tests/support/TextPattern.h"

using namespace qel;

namespace {

// Open contexts registered in the handle table, as the open leaves them.
class FrameTest : public RezapiTest {
 protected:
  void SetUp() override {
    RezapiTest::SetUp();
    // Empties the table so that numbering starts at 4096 in each test, whatever ran before.
    UtilFreeHandleResources();
  }
  void TearDown() override {
    // Handles leave the table before the contexts are destroyed, since the table only points at
    // them.
    for (auto& entry : opened_) UtilDeleteHandle(entry.first);
    opened_.clear();
    UtilFreeHandleResources();
    RezapiTest::TearDown();
  }
  // The table keeps the raw address while opened_ owns the context. Moving the unique_ptr does not
  // move the object, so that address stays valid until TearDown or until a test clears opened_.
  void* open(uint32_t mode, REZAPI_CONTEXT** context = nullptr) {
    auto owned = std::make_unique<REZAPI_CONTEXT>();
    owned->accessMode = mode;
    owned->hApiMutex = faos_CreateMutex("OruWrapperMutexkes0");
    void* handle = UtilCreateHandle(owned.get());
    owned->hAdapter = handle;
    // Has to happen before the move below, which leaves owned empty.
    if (context != nullptr) *context = owned.get();
    opened_.emplace_back(handle, std::move(owned));
    return handle;
  }

  std::vector<std::pair<void*, std::unique_ptr<REZAPI_CONTEXT>>> opened_;
};

uintptr_t value(void* handle) { return reinterpret_cast<uintptr_t>(handle); }

TEST_F(FrameTest, HandlesCountFromFourThousandNinetySixAndAreNotReused) {
  std::vector<void*> handles;
  for (int i = 0; i < 10; ++i) handles.push_back(open(0));
  EXPECT_EQ(value(handles[0]), 4096u);
  EXPECT_EQ(value(handles[1]), 4097u);
  EXPECT_EQ(UtilHandleTableSize(), 10u);
  handles.push_back(open(0));
  // The table grows by ten entries at a time, so the eleventh handle takes it from 10 to 20.
  EXPECT_EQ(UtilHandleTableSize(), 20u);

  // Deleting one in the middle moves the last entry into its place.
  REZAPI_CONTEXT* middle = UtilGetContextFromHandle(handles[4]);
  UtilDeleteHandle(handles[4]);
  // An unknown handle is ignored: of eleven entries, ten are left.
  UtilDeleteHandle(reinterpret_cast<void*>(1234));
  EXPECT_EQ(UtilHandleTableCount(), 10u);
  EXPECT_EQ(UtilGetContextFromHandle(handles[4]), nullptr);
  for (size_t i = 0; i < handles.size(); ++i) {
    if (i == 4) continue;
    // This includes the entry that was moved; its handle must still lead to its own context.
    EXPECT_EQ(UtilGetContextFromHandle(handles[i]), opened_[i].second.get()) << i;
  }
  EXPECT_NE(middle, nullptr);
  EXPECT_EQ(UtilGetContextFromHandle(nullptr), nullptr);
  // Eleven handles were given out, 4096 to 4106. The deleted 4100 is not handed out again.
  EXPECT_EQ(value(open(0)), 4107u);

  // Freeing the table restarts the numbering.
  for (auto& entry : opened_) UtilDeleteHandle(entry.first);
  opened_.clear();
  EXPECT_EQ(UtilFreeHandleResources(), 1u);
  EXPECT_EQ(UtilHandleTableSize(), 0u);
  EXPECT_EQ(value(open(0)), 4096u);
}

TEST_F(FrameTest, AccessClassesAdmitTheirModesOnly) {
  struct Case {
    RezAccessClass accessClass;
    std::vector<uint32_t> allowed;
    unsigned refusal;
  } cases[] = {
      {RezAccessClass::Query, {0, 1, 2, 3, 4, 5, 6}, 123},
      {RezAccessClass::Change, {1, 3, 6}, 122},
      {RezAccessClass::FibPassThrough, {1, 2, 3, 6}, 124},
  };
  for (const Case& c : cases) {
    // Goes beyond the highest listed mode, 6, so that unknown modes are seen to be refused even
    // for queries.
    for (uint32_t mode = 0; mode <= 9; ++mode) {
      void* handle = open(mode);
      bool ran = false;
      unsigned status = RezRunExport("RezProbe", handle, c.accessClass, REZ_FRAME_FULL, [&](REZAPI_CONTEXT*) {
        ran = true;
        return 1u;
      });
      bool allowed = std::find(c.allowed.begin(), c.allowed.end(), mode) != c.allowed.end();
      EXPECT_EQ(status, allowed ? 1u : c.refusal) << "mode " << mode;
      EXPECT_EQ(ran, allowed) << "mode " << mode;
    }
  }
}

TEST_F(FrameTest, ChecksRunInOrderBeforeTheBody) {
  REZAPI_CONTEXT* context = nullptr;
  void* handle = open(REZ_ACC_READ_ONLY, &context);
  // The context is now both read-only and paused, so a Change call breaks two rules and the status
  // shows which check comes first.
  context->bPaused = 1;
  int runs = 0;
  auto body = [&](REZAPI_CONTEXT*) {
    ++runs;
    return 1u;
  };
  // Unknown handle first, then the access class, then the paused state.
  EXPECT_EQ(RezRunExport("RezProbe", reinterpret_cast<void*>(99), RezAccessClass::Change, REZ_FRAME_FULL, body), 9u);
  EXPECT_EQ(RezRunExport("RezProbe", handle, RezAccessClass::Change, REZ_FRAME_FULL, body), 122u);
  EXPECT_EQ(RezRunExport("RezProbe", handle, RezAccessClass::Query, REZ_FRAME_FULL, body), 129u);
  EXPECT_EQ(runs, 0);
  // With this flag a paused context still runs the body.
  EXPECT_EQ(RezRunExport("RezProbe", handle, RezAccessClass::Query, REZ_FRAME_NO_PAUSED_CHECK, body), 1u);
  EXPECT_EQ(runs, 1);
}

TEST_F(FrameTest, ThrownStatusBecomesTheResultAndEveryExitReleasesTheContext) {
  REZAPI_CONTEXT* context = nullptr;
  void* handle = open(REZ_ACC_READ_WRITE, &context);
  auto* mutex = static_cast<CMutexHandle*>(context->hApiMutex);
  // What each way out has to restore: the in-API flag, the mutex and the scratch buffer. A
  // leftover hold would make calls from other threads wait.
  auto expectLeft = [&] {
    EXPECT_EQ(context->bInApi.load(), 0u);
    EXPECT_FALSE(mutex->isLocked());
    EXPECT_EQ(context->pScratchBuffer, nullptr);
  };

  EXPECT_EQ(RezRunExport("RezProbe", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                         [](REZAPI_CONTEXT* c) -> unsigned {
                           // The body does not free this buffer. The frame has to clear it even
                           // though the body ends by throwing.
                           c->pScratchBuffer = malloc(64);
                           throw static_cast<REZ_STATUS>(37);
                         }),
            37u);
  expectLeft();
  EXPECT_EQ(RezRunExport("RezProbe", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                         [&](REZAPI_CONTEXT* c) {
                           // While the body runs, the flag is set and the calling thread owns the
                           // mutex.
                           EXPECT_EQ(c->bInApi.load(), 1u);
                           EXPECT_TRUE(mutex->isOwnedByCaller());
                           return 31u;
                         }),
            31u);
  expectLeft();
  // Only a thrown REZ_STATUS becomes a result. Other exceptions travel on to the caller, but the
  // context is released on the way.
  EXPECT_THROW(RezRunExport("RezProbe", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                            [](REZAPI_CONTEXT*) -> unsigned { throw std::runtime_error("other"); }),
               std::runtime_error);
  expectLeft();
}

TEST_F(FrameTest, ReEntryOnTheSameThreadKeepsTheOuterHold) {
  REZAPI_CONTEXT* context = nullptr;
  void* handle = open(REZ_ACC_READ_WRITE, &context);
  auto* mutex = static_cast<CMutexHandle*>(context->hApiMutex);
  unsigned inner = 0;
  unsigned outer = RezRunExport("RezOuter", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT*) {
    // As a callback of the outer export would call another export.
    inner = RezRunExport("RezInner", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* c) {
      EXPECT_EQ(c->bInApi.load(), 1u);
      // The nested call does not lock a second time; the count stays at 1.
      EXPECT_EQ(mutex->lockCount(), 1u);
      return 1u;
    });
    // If the inner call released the mutex on its way out, the rest of the outer body would run
    // unprotected.
    EXPECT_TRUE(mutex->isOwnedByCaller());
    EXPECT_EQ(mutex->lockCount(), 1u);
    EXPECT_EQ(context->bInApi.load(), 1u);
    return 1u;
  });
  EXPECT_EQ(inner, 1u);
  EXPECT_EQ(outer, 1u);
  EXPECT_FALSE(mutex->isLocked());
  EXPECT_EQ(context->bInApi.load(), 0u);
}

TEST_F(FrameTest, AnotherThreadWaitsForTheApiMutexAndGivesUpWith486) {
  void* handle = open(REZ_ACC_READ_WRITE);
  // The first promise reports that the holder is inside its body, the second lets it leave.
  std::promise<void> inside;
  std::promise<void> finish;
  std::thread holder([&] {
    RezRunExport("RezHolder", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT*) {
      inside.set_value();
      finish.get_future().wait();
      return 1u;
    });
  });
  // Without this wait the main thread could take the mutex first, and no timeout would occur.
  inside.get_future().wait();
  uint64_t before = clockMonotonicMs();
  bool ran = false;
  unsigned status = RezRunExport("RezWaiter", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT*) {
    ran = true;
    return 1u;
  });
  EXPECT_EQ(status, 486u);
  EXPECT_FALSE(ran);
  // The waiter gives up after 120,000 ms, two minutes, without having run its body.
  EXPECT_EQ(clockMonotonicMs() - before, 120000u);
  // Has to precede join, as the holder only returns once it has been told to finish.
  finish.set_value();
  holder.join();
}

TEST_F(FrameTest, UnserialisedModesDoNotTakeTheApiMutex) {
  for (uint32_t mode : {REZ_ACC_LL_READ_ONLY, REZ_ACC_UTILITY}) {
    REZAPI_CONTEXT* context = nullptr;
    void* handle = open(mode, &context);
    // Another thread holds the mutex; these calls do not wait for it.
    std::promise<void> held;
    std::promise<void> finish;
    std::thread holder([&] {
      // Taken directly and not through an export, so the holder does not touch the in-API flag
      // that the body checks below.
      faos_WaitForAndGetMutex(context->hApiMutex);
      held.set_value();
      finish.get_future().wait();
      faos_ReleaseMutex(context->hApiMutex);
    });
    held.get_future().wait();
    uint64_t before = clockMonotonicMs();
    // The body gives 1 only if the in-API flag is set, so the flag is kept even in modes that skip
    // the mutex.
    EXPECT_EQ(RezRunExport("RezProbe", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                           [](REZAPI_CONTEXT* c) { return c->bInApi.load() == 1 ? 1u : 6u; }),
              1u);
    // An unchanged clock shows that the call did not wait at all.
    EXPECT_EQ(clockMonotonicMs(), before);
    EXPECT_EQ(context->bInApi.load(), 0u);
    finish.set_value();
    holder.join();
  }
}

TEST_F(FrameTest, HandlelessExportsRunTraceAndBodyOnly) {
  EXPECT_EQ(RezRunHandlelessExport("RezGetSomething", [] { return 1u; }), 1u);
  // A thrown status is turned into the result here as well, although there is no context to
  // release.
  EXPECT_EQ(RezRunHandlelessExport("RezGetSomething", []() -> unsigned { throw static_cast<REZ_STATUS>(490); }),
            490u);
  EXPECT_EQ(RezIsRunningAsServer(), 0u);
  // Handle 5 was never registered, so the close gives 9 and its body, which would return 1, does
  // not run.
  EXPECT_EQ(RezRunCloseExport("RezCloseAdapter", reinterpret_cast<void*>(5), [](REZAPI_CONTEXT*) { return 1u; }), 9u);
}

TEST_F(FrameTest, TraceWritesNestedInAndOutLinesWhileTheFileExists) {
  std::string trace = rooted("/var/log/rezapi.txt");
  void* handle = open(REZ_ACC_READ_WRITE);
  auto call = [&] {
    RezRunExport("RezOuter", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT*) {
      // The helper writes its Out line when it goes out of scope, hence before the Out line of
      // RezOuter.
      RezApiEntryExit helper("CT_Helper");
      helper.logToFileV("value=%d", 7);
      return 1u;
    });
  };
  // Run without a trace file, to show that tracing does not create one. Creating an empty file is
  // what switches it on.
  call();
  EXPECT_NE(access(trace.c_str(), F_OK), 0);

  writeFile(trace, "");
  call();
  std::string prefix = "[0-9A-F]{4,} \\| 22:13:20\\.000 \\| ";
  // Each level indents by two more spaces, and a message sits one level below the In line of its
  // function.
  std::string expected = "^" + prefix + " RezOuter In\n" +       //
                         prefix + "   CT_Helper In\n" +          //
                         prefix + "     CT_Helper value=7\n" +   //
                         prefix + "   CT_Helper Out\n" +         //
                         prefix + " RezOuter Out\n$";
  EXPECT_TRUE(testsupport::matchesWhole(readFile(trace), expected)) << readFile(trace);
}

TEST_F(FrameTest, DisablingTheLogsStopsTheTraceForGood) {
  std::string trace = rooted("/var/log/rezapi.txt");
  writeFile(trace, "");
  // EXPECT_EXIT runs the block in a child process, so switching the logs off there does not
  // silence the trace for other tests. The child exits with 0 only if the file stayed empty.
  EXPECT_EXIT(
      {
        RezDisableDebugLogs();
        RezApiEntryExit probe("RezProbe");
        _exit(readFile(trace).empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(FaWideString, CopiesConvertsAndComparesAsTheLayerDoes) {
  wchar_t wide[8];
  // The filler shows which elements a call has left untouched.
  wmemset(wide, L'#', 8);
  EXPECT_EQ(FA_mbstowcs(wide, "abc", 8), 3);
  EXPECT_EQ(std::wstring(wide), L"abc");
  wmemset(wide, L'#', 8);
  EXPECT_EQ(FA_mbstowcs(wide, "abcdef", 3), 3);
  EXPECT_EQ(wide[3], L'#');  // no terminator when the limit is reached
  EXPECT_EQ(FA_mbstowcs(wide, "abc", 0), 0);
  const char high[] = {static_cast<char>(0xE9), 0};
  FA_mbstowcs(wide, high, 2);
  EXPECT_EQ(wide[0], static_cast<wchar_t>(-23));  // sign-extended

  char narrow[8];
  // Narrowing keeps the low byte: 0x141 becomes 0x41, which is A.
  EXPECT_EQ(FA_wcstombs(narrow, L"x\x141y", 8), 3);
  EXPECT_STREQ(narrow, "xAy");

  wchar_t text[] = L"`az{@AZ[";
  EXPECT_EQ(std::wstring(FA_wcsupr(text)), L"@Az{@AZ[");
  wchar_t other[] = L"`az{@AZ[";
  EXPECT_EQ(std::wstring(FA_wcslwr(other)), L"`az{`aZ[");

  struct Compare {
    const wchar_t* a;
    const wchar_t* b;
    int n;
    int whole;
    int limited;
  } compares[] = {
      {L"abc", L"abc", 3, 0, 0}, {L"abd", L"abc", 3, 1, 1}, {L"ab", L"abc", 2, -1, 0}, {L"abc", L"abd", 0, -1, 0},
  };
  for (const Compare& c : compares) {
    EXPECT_EQ(FA_wcscmp(c.a, c.b), c.whole);
    // The limit can hide a difference: ab and abc compare equal over two characters, and with a
    // limit of 0 any two strings do.
    EXPECT_EQ(FA_wcsncmp(c.a, c.b, c.n), c.limited);
  }

  wchar_t joined[16] = L"ab";
  EXPECT_EQ(std::wstring(FA_wcscat(joined, L"cd")), L"abcd");
  // The limit is the size of the whole destination with its terminator, unlike in the standard
  // wcsncat: 6 leaves room for one more character after abcd. A limit of 3 is already exceeded, so
  // nothing is appended.
  EXPECT_EQ(std::wstring(FA_wcsncat(joined, L"efgh", 6)), L"abcde");
  EXPECT_EQ(std::wstring(FA_wcsncat(joined, L"xyz", 3)), L"abcde");
  EXPECT_EQ(FA_wcslen(joined), 5);
  wchar_t copy[8];
  wmemset(copy, L'#', 8);
  FA_wcsncpy(copy, L"ab", 5);
  EXPECT_EQ(copy[2], L'\0');
  EXPECT_EQ(copy[3], L'#');  // no padding

  // The base argument has no effect: with base 16 the text 12 would give 18, but the result is
  // decimal 12. Parsing stops at the x.
  EXPECT_EQ(FA_wcstol(L"12x", nullptr, 16), 12);
  EXPECT_EQ(FA_wcstol(L"-40", nullptr, 0), -40);
}

}  // namespace
