// The gate between a provider's teardown and the module's static cleanups
// at the process's end: the cleanups wait for a teardown inside, a teardown
// that comes after them is refused, and what a teardown outlasts is released
// once, by the teardown on its way out.
#include "CIM_Providers/framework/TeardownGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/CIM_Providers/framework/TestClock.h"

namespace cimtest {
namespace {

using CIM_NS::fwf::TeardownGate;

// What the releases did, in order.
struct Journal {
  std::mutex lock;
  std::vector<std::string> entries;
  void add(const std::string& entry) {
    std::lock_guard<std::mutex> hold(lock);
    entries.push_back(entry);
  }
  std::vector<std::string> read() {
    std::lock_guard<std::mutex> hold(lock);
    return entries;
  }
};

struct Released {
  Journal* journal;
  const char* name;
};

void releaseInto(void* object) {
  auto* released = static_cast<Released*>(object);
  released->journal->add(released->name);
}

// The process's end on one thread while a teardown runs on another: the
// release waits until the teardown has left, and no teardown gets in after.
TEST(TeardownGate, TheEndOfTheProcessWaitsForTheTeardownInsideAndLetsNoLaterOneIn) {
  TeardownGate gate;
  Journal journal;
  Released gateway{&journal, "gateway released"};
  std::atomic<bool> inside{false};
  std::atomic<bool> mayLeave{false};
  std::thread teardown([&] {
    TeardownGate::Pass pass(gate);
    ASSERT_TRUE(pass.admitted());
    inside = true;
    while (!mayLeave.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    journal.add("teardown left");
  });
  while (!inside.load()) std::this_thread::yield();
  std::thread exiting([&] { gate.releaseWhenIdle(&releaseInto, &gateway); });
  while (!gate.isClosed()) std::this_thread::yield();
  {
    TeardownGate::Pass late(gate);
    EXPECT_FALSE(late.admitted());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(journal.read(), std::vector<std::string>{});
  mayLeave = true;
  teardown.join();
  exiting.join();
  EXPECT_EQ(journal.read(), (std::vector<std::string>{"teardown left", "gateway released"}));
}

// A teardown that outlasts the wait: every cleanup returns at once without
// freeing, and the teardown releases all of them, in their order, when it
// leaves. With no teardown inside, a release runs at once.
TEST(TeardownGate, WhatATeardownOutlastsItReleasesOnItsWayOut) {
  PinnedClock clock(1700000000);  // the wait runs out at once
  Journal journal;
  Released gateway{&journal, "gateway"};
  Released events{&journal, "event manager"};
  Released cache{&journal, "cache"};
  {
    TeardownGate gate;
    {
      TeardownGate::Pass pass(gate);
      ASSERT_TRUE(pass.admitted());
      const uint64_t before = clock.clock().monotonicMs();
      gate.releaseWhenIdle(&releaseInto, &gateway);
      EXPECT_GE(clock.clock().monotonicMs() - before, TeardownGate::kExitWaitMs);
      gate.releaseWhenIdle(&releaseInto, &events);
      EXPECT_EQ(journal.read(), std::vector<std::string>{});
    }
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"gateway", "event manager"}));
    gate.releaseWhenIdle(&releaseInto, &cache);
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"gateway", "event manager", "cache"}));
  }
  {
    TeardownGate idle;
    idle.releaseWhenIdle(&releaseInto, &cache);
    EXPECT_EQ(journal.read().back(), "cache");
    EXPECT_EQ(journal.read().size(), 4u);
  }
}

// A teardown inside when the gate closes releases what it holds on its way
// out under a pass of its own: that thread is admitted again, any other is
// not, and the gate then waits for both of its passes.
TEST(TeardownGate, AThreadInsideIsAdmittedAgainAfterTheClose) {
  PinnedClock clock(1700000000);
  TeardownGate gate;
  std::atomic<bool> inside{false};
  std::atomic<bool> closed{false};
  std::atomic<bool> innerAdmitted{false};
  std::thread teardown([&] {
    TeardownGate::Pass outer(gate, "the provider's last cleanup");
    inside = true;
    while (!closed.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    TeardownGate::Pass inner(gate, "the adapter's release");
    innerAdmitted = inner.admitted();
  });
  while (!inside.load()) std::this_thread::yield();
  std::thread closing([&] { gate.close(); });
  while (!gate.isClosed()) std::this_thread::yield();
  {
    TeardownGate::Pass other(gate, "a request's release");
    EXPECT_FALSE(other.admitted());
  }
  closed = true;
  teardown.join();
  closing.join();
  EXPECT_TRUE(innerAdmitted.load());
  TeardownGate::Pass later(gate, "after the teardown");
  EXPECT_FALSE(later.admitted());
}

// A singleton that its slot deletes.
struct Singleton {
  Journal* journal;
  ~Singleton() { journal->add("singleton deleted"); }
};
std::atomic<Singleton*> singletonSlot{nullptr};

// Nested passes (a teardown inside a teardown): the releases wait for the
// outer one; a singleton's slot is emptied when its object goes.
TEST(TeardownGate, HeldReleasesWaitForTheLastPass) {
  PinnedClock clock(1700000000);
  Journal journal;
  Released gateway{&journal, "gateway"};
  singletonSlot = new Singleton{&journal};
  TeardownGate gate;
  {
    TeardownGate::Pass outer(gate);
    {
      TeardownGate::Pass inner(gate);
      gate.releaseWhenIdle(&releaseInto, &gateway);
      gate.deleteWhenIdle(singletonSlot);
    }
    EXPECT_EQ(journal.read(), std::vector<std::string>{});
    EXPECT_NE(singletonSlot.load(), nullptr);
  }
  EXPECT_EQ(journal.read(), (std::vector<std::string>{"gateway", "singleton deleted"}));
  EXPECT_EQ(singletonSlot.load(), nullptr);
}

// Passes inside when the gate closes: one whose holder the object manager
// holds inside an up-call, beside one still at work or not. Closing leaves
// the held one after kHeldUpCallWaitMs, but waits its full bound for one at
// work; either way the passes still inside are left, the holder in the
// up-call learns it, and the release waits for the last one out.
TEST(TeardownGate, APassHeldInAnUpCallIsLeftAfterAShortBound) {
  struct Case {
    const char* name;
    bool anotherAtWork;
    uint64_t leastWaitMs;
  };
  const Case cases[] = {
      {"held alone", false, TeardownGate::kHeldUpCallWaitMs},
      {"held beside one at work", true, TeardownGate::kExitWaitMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PinnedClock clock(1700000000);  // the bounds run out at once
    Journal journal;
    Released adapter{&journal, "adapter released"};
    TeardownGate gate{TeardownGate::Holders::Requests};
    std::atomic<int> ready{0};
    std::atomic<bool> answer{false};
    std::atomic<bool> leftSeen{false};
    std::thread held([&] {
      TeardownGate::Pass pass(gate, "EnumInstances");
      TeardownGate::UpCall upCall(gate, "newInstance");
      ++ready;
      while (!answer.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      leftSeen = upCall.passLeft();
    });
    std::thread atWork;
    if (c.anotherAtWork) {
      atWork = std::thread([&] {
        TeardownGate::Pass pass(gate, "GetInstance");
        ++ready;
        while (!answer.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
    }
    const int expected = c.anotherAtWork ? 2 : 1;
    while (ready.load() != expected) std::this_thread::yield();
    const uint64_t before = clock.clock().monotonicMs();
    gate.releaseWhenIdle(&releaseInto, &adapter);
    const uint64_t waited = clock.clock().monotonicMs() - before;
    EXPECT_GE(waited, c.leastWaitMs);
    if (!c.anotherAtWork) {
      EXPECT_LT(waited, TeardownGate::kExitWaitMs);
    }
    {
      TeardownGate::Pass late(gate, "a later request");
      EXPECT_FALSE(late.admitted());
    }
    EXPECT_EQ(journal.read(), std::vector<std::string>{});
    answer = true;
    held.join();
    if (atWork.joinable()) atWork.join();
    EXPECT_TRUE(leftSeen.load());
    EXPECT_EQ(journal.read(), std::vector<std::string>{"adapter released"});
  }
}

// Holders the object manager keeps inside up-calls, each with a pass: closing
// waits the short bound and leaves them all, however many there are (one,
// a full log line's worth and more); one pass at work among them is waited
// its full bound.
TEST(TeardownGate, EveryPassHeldInAnUpCallCountsHoweverManyAreInside) {
  struct Case {
    int held;
    bool anotherAtWork;
    uint64_t leastWaitMs;
    uint64_t mostWaitMs;
  };
  const Case cases[] = {
      {1, false, TeardownGate::kHeldUpCallWaitMs, TeardownGate::kExitWaitMs},
      {32, false, TeardownGate::kHeldUpCallWaitMs, TeardownGate::kExitWaitMs},
      {33, false, TeardownGate::kHeldUpCallWaitMs, TeardownGate::kExitWaitMs},
      {100, false, TeardownGate::kHeldUpCallWaitMs, TeardownGate::kExitWaitMs},
      {100, true, TeardownGate::kExitWaitMs, TeardownGate::kExitWaitMs + TeardownGate::kHeldUpCallWaitMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + (c.anotherAtWork ? " held beside one at work" : " held"));
    PinnedClock clock(1700000000);  // the bounds run out at once
    TeardownGate gate{TeardownGate::Holders::Requests};
    std::atomic<int> ready{0};
    std::atomic<int> leftSeen{0};
    std::atomic<bool> answer{false};
    std::vector<std::thread> holders;
    for (int i = 0; i < c.held; ++i) {
      holders.emplace_back([&] {
        TeardownGate::Pass pass(gate, "EnumInstances");
        TeardownGate::UpCall upCall(gate, "returnInstance");
        ++ready;
        while (!answer.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        leftSeen += upCall.passLeft() ? 1 : 0;
      });
    }
    if (c.anotherAtWork) {
      holders.emplace_back([&] {
        TeardownGate::Pass pass(gate, "GetInstance");
        ++ready;
        while (!answer.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
    }
    const int expected = c.held + (c.anotherAtWork ? 1 : 0);
    while (ready.load() != expected) std::this_thread::yield();
    const uint64_t before = clock.clock().monotonicMs();
    gate.close();
    const uint64_t waited = clock.clock().monotonicMs() - before;
    EXPECT_GE(waited, c.leastWaitMs);
    EXPECT_LT(waited, c.mostWaitMs);
    answer = true;
    for (std::thread& holder : holders) holder.join();
    EXPECT_EQ(leftSeen.load(), c.held);
  }
}

// An up-call stamped after closing read the clock (the holder's reads run
// ahead of the closer's) has just begun: closing waits the short bound for
// it, never reads it as held for ages and leaves at once.
TEST(TeardownGate, AnUpCallStampedAfterClosingReadTheClockHasJustBegun) {
  ThreadAheadClock clock(50);
  TeardownGate gate{TeardownGate::Holders::Requests};
  std::atomic<bool> ready{false};
  std::atomic<bool> answer{false};
  std::atomic<bool> leftSeen{false};
  std::thread held([&] {
    clock.putCallerAhead();
    TeardownGate::Pass pass(gate, "EnumInstances");
    TeardownGate::UpCall upCall(gate, "returnInstance");
    ready = true;
    while (!answer.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    leftSeen = upCall.passLeft();
  });
  while (!ready.load()) std::this_thread::yield();
  const uint64_t before = clock.behindMs();
  gate.close();
  const uint64_t waited = clock.behindMs() - before;
  EXPECT_GE(waited, TeardownGate::kHeldUpCallWaitMs);
  EXPECT_LT(waited, TeardownGate::kExitWaitMs);
  answer = true;
  held.join();
  EXPECT_TRUE(leftSeen.load());
}

// An up-call of a thread without a pass marks nothing, and a pass whose
// up-call ended before the close is waited for as one at work.
TEST(TeardownGate, OnlyAPassInsideAnUpCallCountsAsHeld) {
  PinnedClock clock(1700000000);
  TeardownGate gate{TeardownGate::Holders::Requests};
  {
    TeardownGate::UpCall outside(gate, "deliverIndication");
    EXPECT_FALSE(outside.passLeft());
  }
  std::atomic<bool> ready{false};
  std::atomic<bool> answer{false};
  std::thread request([&] {
    TeardownGate::Pass pass(gate, "EnumInstances");
    { TeardownGate::UpCall returned(gate, "returnInstance"); }
    ready = true;
    while (!answer.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!ready.load()) std::this_thread::yield();
  const uint64_t before = clock.clock().monotonicMs();
  gate.close();
  EXPECT_GE(clock.clock().monotonicMs() - before, TeardownGate::kExitWaitMs);
  answer = true;
  request.join();
}

}  // namespace
}  // namespace cimtest
