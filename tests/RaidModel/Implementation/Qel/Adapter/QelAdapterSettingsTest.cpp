// The controller object's controller-wide settings and commands: the request
// reaching the controller under a write handle, success, the refusals, the
// answers for a setting already in the requested state (no handle opened), and
// pause and resume on the one saved write handle.

#include <cerrno>
#include <cstring>
#include <functional>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterRecords.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"

namespace qeltest {
namespace {

// Set together with kDynamicProperties in the simulated controller's supplement features, before
// the adapter is made, by the tests that read or write performance-mode parameters.
constexpr uint32_t kPerformanceModeParameters = 1u << 29;
// The second supported-options word (supplement word 144): HBA mode.
constexpr size_t kSupplementOptions3 = 144;
constexpr uint32_t kOptions3HbaMode = 1u << 16;

// The rows share one adapter per controller and run in order, and some setups rely on earlier
// rows. "functional mode already set" needs the featHBAMode that the row before it switched on,
// and "fairness parameters while fairness is off" needs the fairnessMode of 1 left by its
// predecessor. Moving or removing a row can change the result of those after it.
TEST_F(QelTest, SettingsAnswerAsTheControllerAndTheAdapterStateSay) {
  struct Row {
    const char* what;
    std::function<void(QelAdapter&)> setup;
    std::function<Ret(QelAdapter&)> op;
    // Makes the simulated controller refuse the write handle for this one operation; the rows that
    // use it expect -6 with API status 301.
    bool paused;
    int code;
    int apiStatus;
    // Carries the rejected argument in some refusals: log type 7 comes back as 7 and error counter
    // 13 as 13. Other rows expect 0.
    int signedValue;
    // Counts attempts, so a refused open is 1 as well. The same number of closes is expected,
    // which means that an operation may not leave a write handle behind.
    unsigned writeOpens;
    // True needs at least one logged request. False is only checked, as no request at all, when
    // the row opens no write handle either.
    bool reachesController;
    int controller = 0;
  };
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
         // The stored rate equals the requested 9, so the call succeeds with an API status that
         // says nothing changed, and no handle is opened. The severity, write-cache and cache
         // preservation rows follow the same pattern, each with its own status.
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
         // The level allowed here also serves the next row, which has no setup: 6 is above 5 and
         // gives 686, again with return code 0.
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
         // An unknown log type is refused before a handle is opened, while the error counter in
         // the next row is only checked once the handle is open. Hence 0 write opens here and 1
         // there.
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
      {"automatic failover off", [](QelAdapter&) {}, [](QelAdapter& a) { return a.setAutoFailoverEnabled(false); },
       false, 0, 0, 0, 1, true},
      {"functional mode without the feature", [](QelAdapter& a) { a.setFeature(featHBAMode, 0); },
       [](QelAdapter& a) { return a.setFunctionalMode(EnumFunctionalMode(2)); }, false, -1, 0, 0, 0, false},
      {"functional mode the controller does not offer",
       [](QelAdapter& a) {
         a.setFeature(featHBAMode, 1);
         // 0x1F has bits 0 to 4 set, so mode 5 is not offered and gives 702, while mode 3 in the
         // later rows passes this check.
         a.supportedFunctionalModes = 0x1F;
       },
       [](QelAdapter& a) { return a.setFunctionalMode(EnumFunctionalMode(5)); }, false, -5, 702, 0, 0, false},
      {"functional mode already set", [](QelAdapter& a) { a.functionalMode = 3; },
       [](QelAdapter& a) { return a.setFunctionalMode(EnumFunctionalMode(3)); }, false, -19, 0, 0, 0, false},
      {"functional mode 3", [](QelAdapter& a) { a.functionalMode = 0; },
       [](QelAdapter& a) { return a.setFunctionalMode(EnumFunctionalMode(3)); }, false, 0, 0, 0, 1, true},
      {"functional mode while the open is refused", [](QelAdapter&) {},
       [](QelAdapter& a) { return a.setFunctionalMode(EnumFunctionalMode(3)); }, true, -6, 301, 0, 1, false},
      {"connector modes without the feature", [](QelAdapter& a) { a.setFeature(featPallexSupport, 0); },
       [](QelAdapter& a) { return a.setConnectorFunctionalMode(0x11); }, false, -1, 0, 0, 0, false},
      {"fairness without the feature", [](QelAdapter& a) { a.setFeature(featFairnessParamSupport, 0); },
       [](QelAdapter& a) { return a.setFairnessMode(EnumFairnessMode(2)); }, false, -5, 31, 0, 0, false},
      {"fairness mode 3",
       [](QelAdapter& a) {
         // Mode 3 is refused with 734 for its value, whatever the current mode is. A request for
         // the mode already set is an error here too, 735, unlike the unchanged settings above
         // that return 0.
         a.setFeature(featFairnessParamSupport, 1);
         a.fairnessMode = 1;
       },
       [](QelAdapter& a) { return a.setFairnessMode(EnumFairnessMode(3)); }, false, -5, 734, 0, 0, false},
      {"fairness already on", [](QelAdapter& a) { a.fairnessMode = 2; },
       [](QelAdapter& a) { return a.setFairnessMode(EnumFairnessMode(2)); }, false, -5, 735, 0, 0, false},
      {"fairness on", [](QelAdapter& a) { a.fairnessMode = 1; },
       [](QelAdapter& a) { return a.setFairnessMode(EnumFairnessMode(2)); }, false, 0, 0, 0, 1, true},
      {"fairness parameters while fairness is off", [](QelAdapter&) {},
       [](QelAdapter& a) {
         FairnessParamDetails p{1, 2, 3, 4};
         return a.setFairnessParameters(p);
       },
       false, -5, 736, 0, 0, false},
      {"error tunables without the feature", [](QelAdapter& a) { a.setFeature(featErrorTunable, 0); },
       [](QelAdapter& a) { return a.setErrorTunableProfile(EnumErrorTunableProfile(1)); }, false, -1, 0, 0, 0, false},
      {"error-tunable profile 0", [](QelAdapter& a) { a.setFeature(featErrorTunable, 1); },
       [](QelAdapter& a) { return a.setErrorTunableProfile(EnumErrorTunableProfile(0)); }, false, -5, 691, 0, 0,
       false},
      {"error-tunable profile 2", [](QelAdapter&) {},
       [](QelAdapter& a) { return a.setErrorTunableProfile(EnumErrorTunableProfile(2)); }, false, 0, 0, 0, 1, true},
      {"performance-mode parameters read on the read-only handle", [](QelAdapter&) {},
       [](QelAdapter& a) {
         // Expects requests but no write open, since reading the parameters needs no write access.
         // For mode 7 in the next row requests are expected as well, so 656 comes after asking the
         // controller and not from a check made beforehand.
         PERF_MODE_PARAMS p{};
         return a.GetPerfModeParameters(EnumPerformanceMode(1), p);
       },
       false, 0, 0, 0, 0, true},
      {"performance-mode parameters of a mode the controller lacks", [](QelAdapter&) {},
       [](QelAdapter& a) {
         PERF_MODE_PARAMS p{};
         return a.GetPerfModeParameters(EnumPerformanceMode(7), p);
       },
       false, -5, 656, 0, 0, true},
      {"error-tunable profile while the open is refused", [](QelAdapter&) {},
       [](QelAdapter& a) { return a.setErrorTunableProfile(EnumErrorTunableProfile(2)); }, true, -6, 301, 0, 1,
       false},
  };
  // The controller changes properties and performance-mode parameters, and
  // offers HBA mode (the functional modes).
  sim_.controller(0).spec().identity.supplementFeatures |= kDynamicProperties | kPerformanceModeParameters;
  // The simulated controller is given its features before the adapters are made from it. Mode 1 is
  // the one performance mode added here, which the row for mode 7 depends on.
  sim_.controller(0).spec().firmware.supplementWords[kSupplementOptions3] |= kOptions3HbaMode;
  sim_.controller(0).spec().firmware.settings.spmModes[1] = SimSpmMode{};
  std::unique_ptr<QelAdapter> adapters[] = {make(0), make(1)};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    QelAdapter* adapter = adapters[row.controller].get();
    row.setup(*adapter);
    sim_.locked([&] {
      // Done after the setup and right before the operation, so the log and the refusal concern
      // the tested call alone. The flag is taken back before the checks, so a failing row cannot
      // affect the next.
      sim_.controller(row.controller).spec().firmware.paused = row.paused;
      sim_.clearFibLog();
    });
    const SimOpenCounts before = sim_.openCounts(row.controller);
    const Ret ret = row.op(*adapter);
    size_t fibs = 0;
    sim_.locked([&] {
      sim_.controller(row.controller).spec().firmware.paused = false;
      fibs = sim_.fibLog().size();
    });
    EXPECT_EQ(ret.getReturn(), row.code);
    EXPECT_EQ(ret.getAPIReturn(), row.apiStatus);
    EXPECT_EQ(ret.getSignedReturn(), row.signedValue);
    const SimOpenCounts after = sim_.openCounts(row.controller);
    EXPECT_EQ(after.readWriteOpens - before.readWriteOpens, row.writeOpens);
    // Closes are compared with the expected number of opens, so a handle left open on an error
    // path fails the row even if its return code is right.
    EXPECT_EQ(after.readWriteCloses - before.readWriteCloses, row.writeOpens);
    if (!row.reachesController && row.writeOpens == 0) {
      EXPECT_EQ(fibs, 0u);
    }
    if (row.reachesController) {
      EXPECT_GT(fibs, 0u);
    }
  }
}

// A state the controller took shows on the object at once; a refused one
// leaves it as it was.
TEST_F(QelTest, TheAlarmStateTheControllerTookShowsOnTheObject) {
  auto adapter = make(0);
  adapter->alarmState = 1;
  // The states are ordered so that each call but the last asks for a change from what the object
  // shows. State 3 is accepted but does not appear as 3: the object shows 1 for it.
  for (int state : {2, 1, 2, 3}) {
    SCOPED_TRACE(state);
    ASSERT_EQ(adapter->setAlarmState(EnumAlarmState(state)).getReturn(), 0) << errorLog();
    EXPECT_EQ(adapter->alarmState, state == 2 ? 2 : 1);
  }
  adapter->alarmState = 2;
  // The refused state must leave the 2 in place, so the field may only be updated after the
  // controller has accepted the request.
  EXPECT_EQ(adapter->setAlarmState(EnumAlarmState(5)).getReturn(), -2);
  EXPECT_EQ(adapter->alarmState, 2);
}

TEST_F(QelTest, PerformanceModeParametersKeepTheCallersLastBytes) {
  sim_.controller(0).spec().identity.supplementFeatures |= kDynamicProperties | kPerformanceModeParameters;
  SimSpmMode& mode = sim_.controller(0).spec().firmware.settings.spmModes[1];
  // Value i is i + 1 and lands at byte 16 + i of the record. Byte 16 is therefore 1, and byte 59
  // is 43 + 1 = 44, the last one filled in.
  for (size_t i = 0; i < mode.values.size(); ++i) mode.values[i] = static_cast<uint8_t>(i + 1);
  auto adapter = make(0);
  PERF_MODE_PARAMS p;
  // Fills the record with a pattern, so that bytes the call leaves alone can be told from bytes it
  // sets to zero.
  memset(&p, 0xCC, sizeof p);
  ASSERT_EQ(adapter->GetPerfModeParameters(EnumPerformanceMode(1), p).getReturn(), 0);
  EXPECT_EQ(p.bytes[2], 1);
  EXPECT_EQ(recordU64(p.bytes, 8), mode.mask);
  EXPECT_EQ(p.bytes[16], 1);
  EXPECT_EQ(p.bytes[59], 44);
  EXPECT_EQ(p.bytes[60], 0xCC);  // bytes 60 to 63 are the caller's

  p.bytes[2] = 9;  // the mode argument decides, not the record
  // The mask has only bit 32 set, and the changed byte is 24, which is 16 + 8 and so arrives as
  // value 8. That value was 9 before the call.
  setRecordU64(p.bytes, 8, 1ULL << 32);
  p.bytes[24] = 0x77;
  ASSERT_EQ(adapter->SetPerfModeParameters(EnumPerformanceMode(1), p).getReturn(), 0);
  EXPECT_EQ(mode.values[8], 0x77);
}

TEST_F(QelTest, PauseAndResumeUseOneSavedWriteHandle) {
  auto adapter = make(0);
  const SimOpenCounts before = sim_.openCounts(0);
  // 0 means resume. With no earlier pause there is no saved handle to resume on, so the call is
  // refused with -2.
  Ret ret = adapter->pauseResumeIO(0);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_NE(errorLog().find("No saved REZ API read-write handle available"), std::string::npos);

  // Any nonzero value is meant to pause. This one has its low 32 bits clear, so cutting it to 32
  // bits would give 0 and turn the pause into a resume.
  ret = adapter->pauseResumeIO(0x100000000UL);
  EXPECT_EQ(ret.getReturn(), 0);
  void* saved = adapter->getSavedWriteHandle();
  EXPECT_NE(saved, nullptr);
  EXPECT_TRUE(adapter->asyncRescanActive);
  EXPECT_EQ(sim_.openCounts(0).readWriteOpens - before.readWriteOpens, 1u);
  // The handle stays open after the pause, as the resume has to run on the same one.
  EXPECT_EQ(sim_.openCounts(0).readWriteCloses, before.readWriteCloses);

  ret = adapter->pauseResumeIO(0);
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(adapter->getSavedWriteHandle(), nullptr);
  const SimOpenCounts after = sim_.openCounts(0);
  // Still one open after the resume, which shows that the saved handle was used again; the single
  // close is the resume giving it back.
  EXPECT_EQ(after.readWriteOpens - before.readWriteOpens, 1u);
  EXPECT_EQ(after.readWriteCloses - before.readWriteCloses, 1u);
}

}  // namespace
}  // namespace qeltest
