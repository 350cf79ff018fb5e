// The controller object's controller-wide settings and commands: the request
// reaching the controller under a write handle, success, the refusals, the
// answers for a setting already in the requested state (no handle opened), and
// pause and resume on the one saved write handle.

#include <cerrno>
#include <functional>

#include "QelFixture.h"
#include "RaidModel/Interface/AdapterFeatures.h"
#include "rezapi/KernelDriver.h"

namespace qeltest {
namespace {

// Each row prepares the adapter's cached state, runs one command and compares the three parts of
// the returned Ret, the write handles opened and closed, and whether requests arrived at the
// simulated controller.
TEST_F(QelTest, SettingsAnswerAsTheControllerAndTheAdapterStateSay) {
  struct Row {
    const char* what;
    std::function<void(QelAdapter&)> setup;
    std::function<Ret(QelAdapter&)> op;
    // Pauses the simulated firmware for the length of the call, which makes the controller refuse
    // the write open.
    bool paused;
    int code;
    int apiStatus;
    // Carries the refused argument where there is one, such as log type 7 or error counter 13.
    int signedValue;
    // Expected number of read-write opens, and of closes too. Zero means that the command was
    // answered from the adapter's own state or arguments.
    unsigned writeOpens;
    bool reachesController;
    // Has a default so that rows for controller 0 can leave it out; only the row for the
    // controller without an alarm names 1.
    int controller = 0;
  };
  // The rows run in order on the same adapters, so what one setup stores is still there for the
  // next. A row that depends on a feature flag has to set it, as the copy-back rows do with 1, 0
  // and 1.
  const std::vector<Row> rows = {
      {"copy-back", [](QelAdapter& a) { a.setFeature(featCopyBack, 1); },
       [](QelAdapter& a) { return a.setCopyBack(true); }, false, 0, 0, 0, 1, true},
      {"copy-back not supported", [](QelAdapter& a) { a.setFeature(featCopyBack, 0); },
       [](QelAdapter& a) { return a.setCopyBack(true); }, false, -1, 0, 0, 0, false},
      {"copy-back while the open is refused", [](QelAdapter& a) { a.setFeature(featCopyBack, 1); },
       [](QelAdapter& a) { return a.setCopyBack(true); }, true, -6, 301, 0, 1, false},
      {"data scrub on", [](QelAdapter&) {}, [](QelAdapter& a) { return a.setDataScrubActive(true); }, false, 0, 0,
       0, 1, true},
      {"link rate unchanged",
       [](QelAdapter& a) {
         // The feature must be on, or the answer would be the -1 of an unsupported setting and not
         // status 687 for an unchanged one.
         a.setFeature(featGlobalMaxSASPhyLinkRate, 1);
         a.globalMaxSASPhyLinkRate = 9;
       },
       [](QelAdapter& a) { return a.setGlobalMaxSASPhyLinkRate(EnumGlobalMaxSASPhyLinkRate(9)); }, false, 0, 687, 0,
       0, false},
      {"link rate not supported", [](QelAdapter& a) { a.setFeature(featGlobalMaxSASPhyLinkRate, 0); },
       [](QelAdapter& a) { return a.setGlobalMaxSASPhyLinkRate(EnumGlobalMaxSASPhyLinkRate(9)); }, false, -1, 0, 0,
       0, false},
      {"severity unchanged",
       [](QelAdapter& a) {
         a.setFeature(featSmartHistoryLog, 1);
         a.monitorLogLevel = 3;
         // Stays in place for the next row, where level 6 is above 5 and gives 686; here 3 equals
         // the current level and gives 685.
         a.maxMonitorLogLevel = 5;
       },
       [](QelAdapter& a) { return a.setMonitorLogSeverityLevel(EnumHistoryBufferLogSevLevel(3)); }, false, 0, 685, 0,
       0, false},
      {"severity above the compiled level", [](QelAdapter&) {},
       [](QelAdapter& a) { return a.setMonitorLogSeverityLevel(EnumHistoryBufferLogSevLevel(6)); }, false, 0, 686, 0,
       0, false},
      {"write-cache policy unchanged",
       [](QelAdapter& a) {
         a.setFeature(featGlobalPhysicalDevicesWriteCachePolicy, 1);
         a.globalPhysicalDevicesWriteCachePolicy = 2;
       },
       [](QelAdapter& a) {
         return a.setGlobalPhysicalDevicesWriteCachePolicy(EnumGlobalPhysicalDevicesWriteCachePolicy(2));
       },
       false, 0, 679, 0, 0, false},
      {"cache preservation unchanged",
       [](QelAdapter& a) {
         a.setFeature(featDDRCachePreservation, 1);
         a.ddrCachePreservationEnabled = true;
       },
       [](QelAdapter& a) { return a.setDDRCachePreservation(true); }, false, 0, 675, 0, 0, false},
      {"CPLD command out of range", [](QelAdapter&) {},
       [](QelAdapter& a) { return a.invokeCPLDCommand(EnumCpldCommand(8), EnumUARTControlSubCommand(0)); }, false, -5,
       7, 0, 0, false},
      {"CPLD command not supported", [](QelAdapter& a) { a.setFeature(featCpldUpdate, 0); },
       [](QelAdapter& a) { return a.invokeCPLDCommand(EnumCpldCommand(1), EnumUARTControlSubCommand(0)); }, false, -5,
       31, 0, 0, false},
      {"unknown alarm state opens the handle first", [](QelAdapter&) {},
       [](QelAdapter& a) { return a.setAlarmState(EnumAlarmState(5)); }, false, -2, 0, 0, 1, false},
      {"unknown log type", [](QelAdapter&) {},
       [](QelAdapter& a) {
         // The log type is checked before the handle is opened, so no open is expected. In the
         // next row the type is accepted and the counter 13 is refused only after one open.
         return a.clearControllerLog(EnumLogTypeRequest(7), 0, 0, EnumDeviceLogErrorCounter(0));
       },
       false, -2, 0, 7, 0, false},
      {"error counter out of range", [](QelAdapter&) {},
       [](QelAdapter& a) {
         return a.clearControllerLog(EnumLogTypeRequest(0), 0, 0, EnumDeviceLogErrorCounter(13));
       },
       false, -2, 0, 13, 1, false},
      {"alarm on a controller without one", [](QelAdapter&) {},
       [](QelAdapter& a) { return a.setAlarmState(EnumAlarmState(1)); }, false, -5, 604, 0, 1, false, 1},
      {"alarm on", [](QelAdapter&) {}, [](QelAdapter& a) { return a.setAlarmState(EnumAlarmState(1)); }, false, 0, 0,
       0, 1, true},
  };
  std::unique_ptr<QelAdapter> adapters[] = {make(0), make(1)};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    QelAdapter* adapter = adapters[row.controller].get();
    row.setup(*adapter);
    // The simulator's state is changed under its lock. The request log is cleared after the setup,
    // so that it holds nothing from building the adapters or from earlier rows.
    sim_.locked([&] {
      sim_.controller(row.controller).spec().firmware.paused = row.paused;
      sim_.clearFibLog();
    });
    // The counters run on through the whole test, so only the difference across the call says
    // anything about this row.
    const SimOpenCounts before = sim_.openCounts(row.controller);
    const Ret ret = row.op(*adapter);
    size_t fibs = 0;
    sim_.locked([&] {
      // Lifts the pause before the next row, which would otherwise have its write open refused as
      // well.
      sim_.controller(row.controller).spec().firmware.paused = false;
      fibs = sim_.fibLog().size();
    });
    EXPECT_EQ(ret.getReturn(), row.code);
    EXPECT_EQ(ret.getAPIReturn(), row.apiStatus);
    EXPECT_EQ(ret.getSignedReturn(), row.signedValue);
    const SimOpenCounts after = sim_.openCounts(row.controller);
    EXPECT_EQ(after.readWriteOpens - before.readWriteOpens, row.writeOpens);
    // Each open must be matched by a close, on the refused paths too.
    EXPECT_EQ(after.readWriteCloses - before.readWriteCloses, row.writeOpens);
    // Rows that open a handle and are then refused are left out: for them the test makes no claim
    // about the request count.
    if (!row.reachesController && row.writeOpens == 0) {
      EXPECT_EQ(fibs, 0u);
    }
    if (row.reachesController) {
      EXPECT_GT(fibs, 0u);
    }
  }
}

TEST_F(QelTest, PauseAndResumeUseOneSavedWriteHandle) {
  auto adapter = make(0);
  const SimOpenCounts before = sim_.openCounts(0);
  // Zero means resume. With no earlier pause there is no saved handle to use, so the call fails
  // with -2 and logs why.
  Ret ret = adapter->pauseResumeIO(0);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_NE(errorLog().find("No saved REZ API read-write handle available"), std::string::npos);

  // Only bit 32 is set. Cut down to 32 bits the argument would be 0 and mean resume, so this pause
  // works only if the full width is tested.
  ret = adapter->pauseResumeIO(0x100000000UL);
  EXPECT_EQ(ret.getReturn(), 0);
  void* saved = adapter->getSavedWriteHandle();
  EXPECT_NE(saved, nullptr);
  EXPECT_TRUE(adapter->asyncRescanActive);
  EXPECT_EQ(sim_.openCounts(0).readWriteOpens - before.readWriteOpens, 1u);
  // The handle stays open after the pause, because the later resume has to go through the same
  // one.
  EXPECT_EQ(sim_.openCounts(0).readWriteCloses, before.readWriteCloses);

  ret = adapter->pauseResumeIO(0);
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(adapter->getSavedWriteHandle(), nullptr);
  const SimOpenCounts after = sim_.openCounts(0);
  // Still one open in total: resume took the saved handle, closed it and cleared the pointer.
  EXPECT_EQ(after.readWriteOpens - before.readWriteOpens, 1u);
  EXPECT_EQ(after.readWriteCloses - before.readWriteCloses, 1u);
}

}  // namespace
}  // namespace qeltest
