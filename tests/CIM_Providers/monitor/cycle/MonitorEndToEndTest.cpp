// The monitor thread started by the provider framework over simulated
// controllers and the real library, with a consumer that takes the queued
// records once a second as the provider's event listener does: a drive
// failure, a logical drive created and deleted, and a rebuild started and
// completed each reach it as one record within six seconds, and the ten
// cycles after stay quiet; thousands of controller events queued between two
// polls reach it all, in order, through the queue of the default size.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "sim/machine/SimEventRecord.h"
#include "tests/CIM_Providers/monitor/cycle/HolderFixture.h"
#include "tests/CIM_Providers/monitor/cycle/LibraryChanges.h"
#include "tests/support/ProgressWait.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;
using STORLIB_NS::rezsim::SimJob;

constexpr int kPollSeconds = 5;
constexpr uint32_t kRebuildJob = 106;  // the controller's job type of a rebuild
constexpr uint32_t kJobRunning = 102, kJobDone = 1;

class MonitorEndToEndTest : public HolderTest {
 protected:
  MonitorEndToEndTest() : HolderTest(STORLIB_NS::rezsim::SimScenario::arrayDrives()) {}

  // The listener's take: as many records as the queue reports.
  void consume() {
    CIM_NS::RezRaidMonitor* monitor = holder().getMonitor();
    ASSERT_NE(monitor, nullptr);
    const int queued = monitor->getNumberOfEvents();
    for (NRMEvent& event : monitor->getEvents(queued)) received_.push_back(event);
  }
  // Seconds of the clock, each ended by a take; the records taken.
  std::vector<NRMEvent> consumeFor(int seconds) {
    received_.clear();
    for (int second = 0; second < seconds; ++second) {
      clock_.advanceAndSettle(1000);
      consume();
    }
    return received_;
  }
  // A library call as a client makes it, under the library's guard.
  STORLIB_NS::Ret withLibrary(const std::function<STORLIB_NS::Ret(STORLIB_NS::QelLib&)>& call) {
    KyvMutexHandle guard = gateway_.getStorlibGuard();
    KyvMutexLock(guard);
    const STORLIB_NS::Ret ret = call(library());
    KyvMutexUnlock(guard);
    return ret;
  }
  // The controller reports a job's state to its receivers.
  void reportJob(const SimJob& job) {
    sim_.simulator().locked([&] {
      auto& jobs = sim_.simulator().controller(0).jobs();
      SimJob* known = jobs.find(job.id);
      const uint32_t id = known == nullptr ? jobs.add(job) : job.id;
      if (known != nullptr) *known = job;
      jobs.reportProgress(sim_.simulator().controller(0).aif(), {id});
    });
  }

  std::vector<NRMEvent> received_;
};

std::string describe(const std::vector<NRMEvent>& events) {
  std::string text;
  for (const NRMEvent& event : events) text += std::to_string(event.code) + " " + event.description + "\n";
  return text;
}

TEST_F(MonitorEndToEndTest, EachChangeGivesOneRecordWithinSixSecondsAndTheNextTenCyclesStayQuiet) {
  startThroughFramework();
  ASSERT_NE(holder().getMonitor(), nullptr);
  clock_.waitForSleeper();
  // The start and first passes describe the controllers; nothing is changing.
  consumeFor(2 * kPollSeconds);
  ASSERT_TRUE(consumeFor(kPollSeconds).empty());

  uint32_t logicalDrive = 0;
  SimJob rebuild;
  rebuild.type = kRebuildJob;
  rebuild.total = 1000;
  struct Change {
    const char* what;
    std::function<void()> make;
    int code;
  } changes[] = {
      {"logical drive created", [&] { ASSERT_EQ(withLibrary(createMirror).getReturn(), 0); }, 346},
      {"rebuild started",
       [&] {
         rebuild.target = logicalDrive;
         rebuild.status = kJobRunning;
         reportJob(rebuild);
         rebuild.id = sim_.simulator().controller(0).jobs().all().back().id;
       },
       304},
      {"rebuild completed",
       [&] {
         rebuild.status = kJobDone;
         rebuild.done = rebuild.total;
         reportJob(rebuild);
       },
       305},
      {"logical drive deleted",
       [&] {
         ASSERT_EQ(withLibrary([&](STORLIB_NS::QelLib& lib) { return deleteLogicalDrive(lib, logicalDrive); })
                       .getReturn(),
                   0);
       },
       347},
      {"drive failed", [&] { sim_.simulator().failDrive(0, 3); }, 401},
  };
  for (Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    const std::vector<NRMEvent> within = consumeFor(kPollSeconds + 1);
    ASSERT_EQ(within.size(), 1u) << describe(within);
    EXPECT_EQ(within[0].code, change.code) << describe(within);
    if (change.code == 346) logicalDrive = within[0].address.logicalDriveID;
    const std::vector<NRMEvent> after = consumeFor(10 * kPollSeconds);
    EXPECT_TRUE(after.empty()) << describe(after);
  }
}

TEST_F(MonitorEndToEndTest, ThousandsOfEventsBetweenTwoPollsReachTheConsumerInOrder) {
  constexpr int kEvents = 5000;
  constexpr uint32_t kContainer = 7, kSectors = 8;
  startThroughFramework();
  clock_.waitForSleeper();
  consumeFor(2 * kPollSeconds);
  ASSERT_EQ(holder().getMonitor()->eventCollection->getMaxSize(), CIM_NS::NRMEventCollection::kMinimumSize);

  // Coherency mismatches of the SSD cache, told apart by their start block.
  for (int i = 0; i < kEvents; ++i) {
    queueEvent(sim_.simulator(), 0,
               STORLIB_NS::rezsim::SimEventRecord(STORLIB_NS::REZ_EM_VANDRELL_VERIFY)
                   .word(0x008, 1)
                   .word(0x00C, 0x1000u + static_cast<uint32_t>(i))
                   .word(0x014, kContainer)
                   .word(0x018, kSectors));
  }
  // The consumer takes once a second while the monitor waits for room; the
  // clock moves on a second at a time.
  received_.clear();
  // A loaded machine slows the stream down; the wait lasts as long as the
  // events move: the controller handing them out, or events coming (the
  // monitor's other commands go on with every tick and are no progress).
  ASSERT_TRUE(testsupport::waitForProgress(
      std::to_string(kEvents) + " events",
      [&] {
        clock_.advance(1000);
        consume();
        return static_cast<int>(received_.size()) >= kEvents;
      },
      [&] {
        return std::to_string(received_.size()) + " events, " + std::to_string(sim_.simulator().aifDelivered(0)) +
               " handed out";
      },
      {testsupport::kStallBound, std::chrono::milliseconds(1)}));
  for (int second = 0; second < 2 * kPollSeconds; ++second) {
    clock_.advance(1000);
    consume();
  }
  ASSERT_EQ(received_.size(), static_cast<size_t>(kEvents)) << "first: " << describe({received_.front()});
  for (int i = 0; i < kEvents; ++i) {
    char block[64];
    std::snprintf(block, sizeof block, ": %u sectors from block %x ", kSectors, 0x1000u + static_cast<uint32_t>(i));
    ASSERT_EQ(received_[i].code, 430) << i << ": " << received_[i].description;
    ASSERT_NE(received_[i].description.find(block), std::string::npos) << i << ": " << received_[i].description;
  }
}

}  // namespace
}  // namespace monitortest
