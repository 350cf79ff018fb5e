// The controller object's service-level operations against the simulated
// controller: the supercapacitor test's refusals, start answers and poll loop
// on a test clock, SerDes, equaliser and PBSI records, internal logs, SMP
// pass-through and the clearing of the controller's PHY error counters.

#include <cstring>
#include <functional>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/SMPCommand.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterRecords.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"

namespace qeltest {
namespace {

// Runs the service operations of the controller object against simulated settings and compares
// codes, records and log lines. Diagnostic runs hand their reports to a plain callback that
// appends to this process-wide list, so it has to be emptied before a run whose reports are
// compared. The fixture opens controller 0 with the features and capacitor state a diagnostic run
// needs, and single tests then switch features off or change the simulated answers. Such changes
// to the simulation work after the open because tests hold references into its live settings.
std::vector<HARDWARE_DIAG_STATUS_STRUCT> reports;
// The callback is a bare function pointer with no context argument, which is why the reports go to
// a global. The record is copied, so the list does not depend on the pointer after the callback
// returns.
void keepReport(HARDWARE_DIAG_STATUS_STRUCT* report) { reports.push_back(*report); }

std::vector<uint32_t> statusesOf(const std::vector<HARDWARE_DIAG_STATUS_STRUCT>& list) {
  std::vector<uint32_t> out;
  for (const auto& r : list) out.push_back(r.testStatus);
  return out;
}

class QelDiagnosticsTest : public QelTest {
 protected:
  // Meets the conditions runDiagnosticTest() checks before it starts: both features on and
  // capacitor status 2, where 0 is answered as absent and 1 as not ready. Clearing the reports
  // drops what an earlier test left in the global list.
  QelDiagnosticsTest() {
    adapter_ = make(0);
    adapter_->setFeature(featSupportDiagnosticTest, 1);
    adapter_->setFeature(featSuperCapManager, 1);
    adapter_->superCapBUStatus = 2;
    reports.clear();
  }
  ~QelDiagnosticsTest() override { adapter_->deleteAllChildren(); }

  // Returns a reference, so an assignment through it changes what the simulated controller answers
  // to the next request.
  SimDiagnostic& diagnostic() { return sim_.controller(0).spec().firmware.settings.diagnostic; }
  size_t fibsOf(uint16_t command) {
    size_t n = 0;
    for (const SimFibRecord& r : sim_.fibLog()) n += r.command == command ? 1 : 0;
    return n;
  }
  Ret run(int type = 1, int sub = 1, void (*callback)(HARDWARE_DIAG_STATUS_STRUCT*) = keepReport) {
    return adapter_->runDiagnosticTest(EnumHardwareType(type), EnumHardwareDiagSubTask(sub), callback);
  }

  std::unique_ptr<QelAdapter> adapter_;
};

// Two rows pin the order by breaking two rules at once. With diagnostics off and type 2 the answer
// is 31, so the feature is tested before the type. With type 2 and no capacitor manager it is 714,
// so the type is tested before the manager.
TEST_F(QelDiagnosticsTest, DiagnosticRefusalsComeInOrderBeforeAnyRequest) {
  struct Row {
    const char* what;
    std::function<void(QelAdapter&)> setup;
    int type, sub;
    bool callback;
    int apiStatus;
  };
  const std::vector<Row> rows = {
      {"no diagnostics, wrong type", [](QelAdapter& a) { a.setFeature(featSupportDiagnosticTest, 0); }, 2, 1, true,
       31},
      {"wrong type before the supercapacitor", [](QelAdapter& a) { a.setFeature(featSuperCapManager, 0); }, 2, 1,
       true, 714},
      {"no supercapacitor manager", [](QelAdapter& a) { a.setFeature(featSuperCapManager, 0); }, 1, 1, true, 31},
      {"supercapacitor absent", [](QelAdapter& a) { a.superCapBUStatus = 0; }, 1, 1, true, 722},
      {"supercapacitor not ready", [](QelAdapter& a) { a.superCapBUStatus = 1; }, 1, 1, true, 723},
      {"sub-task 3", [](QelAdapter&) {}, 1, 3, true, 716},
      {"no callback", [](QelAdapter&) {}, 1, 2, false, 718},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh object for each row, since the setup of one row switches features off that the next
    // row needs.
    auto adapter = make(0);
    adapter->setFeature(featSupportDiagnosticTest, 1);
    adapter->setFeature(featSuperCapManager, 1);
    adapter->superCapBUStatus = 2;
    row.setup(*adapter);
    // Cleared after the open and the setup, so the count below covers the diagnostic call alone.
    sim_.clearFibLog();
    const Ret ret = adapter->runDiagnosticTest(EnumHardwareType(row.type), EnumHardwareDiagSubTask(row.sub),
                                               row.callback ? keepReport : nullptr);
    EXPECT_EQ(ret.getReturn(), -5);
    EXPECT_EQ(ret.getAPIReturn(), row.apiStatus);
    EXPECT_EQ(fibsOf(915), 0u);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(QelDiagnosticsTest, BudgetOfTwelveSecondsGivesFourReportsThenTimesOut) {
  // The controller's event thread may have read this clock as the system's
  // just before the test puts its own back, and call it after the test ends:
  // it lives as long as the process.
  static ManualClock clock;
  setSystemClock(&clock);
  diagnostic().testId = 7;
  diagnostic().timeBudget = 12;
  // The simulated test stays in its running state, so only the time budget can end the poll loop.
  diagnostic().runningPolls = -1;
  const uint64_t before = clock.monotonicMs();
  const Ret ret = run();
  const uint64_t waited = clock.monotonicMs() - before;
  // Put back before the first check, so that a failing assertion cannot leave the test's clock in
  // place for later tests.
  setSystemClock(&clock_);

  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 724);
  // One report for the start and one for each poll. At five seconds a poll, the budget of 12 still
  // has time left after 5 and 10 seconds and is used up at 15, which gives three running reports.
  EXPECT_EQ(statusesOf(reports), (std::vector<uint32_t>{2, 3, 3, 3}));
  // Three polls, five seconds apart; the controller's event thread sleeps
  // on the same clock meanwhile, so the total can only be bounded below.
  EXPECT_GE(waited, 15000u);
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].timeBudget, 12u);
  for (const auto& r : reports) {
    EXPECT_EQ(r.testId, 7u);
    EXPECT_EQ(r.hardwareType, 1u);
    EXPECT_EQ(r.subTask, 1u);
  }
  // Three waits of five seconds exceed the budget of 12 by three, yet the last report must show 0
  // and not a wrapped unsigned number.
  EXPECT_EQ(reports[3].timeBudget, 0u);
  const std::string log = errorLog();
  EXPECT_NE(log.find("Maximum timeout has been reached for the diagnostic test. rezStatus=724"), std::string::npos);
  EXPECT_NE(log.find("Hardware Type: 1\tSub Task: 1"), std::string::npos);
}

// Once a test has started, its outcome travels in the reports and the call itself returns 0, even
// for an unknown final status. When the start fails, the call returns -5 and the callback is not
// used.
TEST_F(QelDiagnosticsTest, StartAndPollAnswersDecideTheResult) {
  struct Row {
    const char* what;
    std::function<void(SimDiagnostic&)> setup;
    int code, apiStatus;
    std::vector<uint32_t> statuses;
    const char* logText;
  };
  const std::vector<Row> rows = {
      {"the test ends with its own status",
       [](SimDiagnostic& d) {
         d.runningPolls = 1;
         d.finalStatus = 4;
       },
       0, 0, {2, 3, 4}, nullptr},
      {"an unknown poll status ends the loop as 255",
       [](SimDiagnostic& d) {
         d.runningPolls = 0;
         d.finalStatus = 9;
       },
       0, 0, {2, 255}, nullptr},
      {"no way to poll", [](SimDiagnostic& d) { d.pollMethod = 1; }, -5, 721, {}, nullptr},
      {"a test already runs",
       [](SimDiagnostic& d) {
         d.started = true;
         d.runningPolls = -1;
       },
       -5, 720, {}, nullptr},
      {"test id zero", [](SimDiagnostic& d) { d.testId = 0; }, -5, 719, {}, "Diagnostic test id was zero"},
      {"the controller has no diagnostics", [](SimDiagnostic& d) { d.supported = false; }, -5, 713, {},
       "RezGetHardwareStatus() Failed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Back to the default settings first, since each row changes only the fields it is about.
    diagnostic() = SimDiagnostic{};
    row.setup(diagnostic());
    reports.clear();
    const Ret ret = run();
    EXPECT_EQ(ret.getReturn(), row.code);
    EXPECT_EQ(ret.getAPIReturn(), row.apiStatus);
    EXPECT_EQ(statusesOf(reports), row.statuses);
    if (row.logText != nullptr) {
      EXPECT_NE(errorLog().find(row.logText), std::string::npos);
    }
  }
}

// The number of value bytes depends on the sub-command: six are expected for 3 and two for 1,
// while a read of 0 gives only zeros although the simulation holds a value there.
TEST_F(QelDiagnosticsTest, SerdesValuesUseTheirSubCommandsWidth) {
  adapter_->setFeature(featSerdesDfeInfoCommand, 1);
  SimSerdes& s = sim_.controller(0).spec().firmware.settings.serdes;
  // The value is compared lowest byte first, so a six-byte read gives 11 to 66 and drops 77 and
  // 88.
  s.values[3] = 0x8877665544332211ULL;
  s.values[0] = 0x1122334455667788ULL;

  _SERDES_REQ_RESP_STRUCT rec{};
  rec.lane = 5;
  rec.subCommand = 3;
  // Filled with a non-zero pattern so that the two zero bytes expected at the end prove that the
  // call clears what it does not fill.
  memset(rec.value, 0xEE, sizeof rec.value);
  ASSERT_EQ(adapter_->getPCISerdesInfo(rec).getReturn(), 0);
  const uint8_t sixBytes[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0};
  EXPECT_EQ(memcmp(rec.value, sixBytes, 8), 0);
  EXPECT_EQ(rec.version, 1);
  EXPECT_EQ(rec.lane, 5);

  rec = _SERDES_REQ_RESP_STRUCT{};
  rec.subCommand = 0;
  ASSERT_EQ(adapter_->getPCISerdesInfo(rec).getReturn(), 0);
  EXPECT_EQ(rec.version, 1);
  const uint8_t zeros[8] = {};
  EXPECT_EQ(memcmp(rec.value, zeros, 8), 0);

  // Sub-command 0 is readable but not settable; a set sends only its width.
  rec.version = 1;
  Ret ret = adapter_->setPCISerdesInfo(rec);
  EXPECT_EQ(ret.getAPIReturn(), 726);
  rec.subCommand = 1;
  // All of the value bytes are set, but only two may reach the controller, which then holds
  // 0xABAB.
  memset(rec.value, 0xAB, sizeof rec.value);
  ASSERT_EQ(adapter_->setPCISerdesInfo(rec).getReturn(), 0);
  EXPECT_EQ(s.values[1], 0xABABu);
  rec.version = 2;
  EXPECT_EQ(adapter_->setPCISerdesInfo(rec).getAPIReturn(), 727);

  rec = _SERDES_REQ_RESP_STRUCT{};
  rec.subCommand = 255;
  EXPECT_EQ(adapter_->getPCISerdesInfo(rec).getAPIReturn(), 726);
  // Now the controller's answer has the wrong version. It gives the same status 727 as a wrong
  // version in the caller's record did for the set.
  s.version = 2;
  rec.subCommand = 2;
  ret = adapter_->getPCISerdesInfo(rec);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 727);
  adapter_->setFeature(featSerdesDfeInfoCommand, 0);
  EXPECT_EQ(adapter_->getPCISerdesInfo(rec).getAPIReturn(), 31);
}

TEST_F(QelDiagnosticsTest, EqualiserValuesAndPbsiBytesReachTheCaller) {
  adapter_->setFeature(featSerdesDfeInfoCommand, 1);
  SimSettings& s = sim_.controller(0).spec().firmware.settings;
  // Each value is its index plus one, so a copy shifted by a single byte would show: index 100 has
  // to read 101.
  for (size_t i = 0; i < s.dfeValues.size(); ++i) s.dfeValues[i] = static_cast<uint8_t>(i + 1);
  _DFE_RESP_STRUCT dfe;
  // The pattern differs from the expected fields, so a field the call failed to write would not
  // pass by chance.
  memset(&dfe, 0x5A, sizeof dfe);
  ASSERT_EQ(adapter_->getPhyPCIDfeInfo(dfe, 6).getReturn(), 0);
  EXPECT_EQ(dfe.version, 1);
  EXPECT_EQ(dfe.lane, 6);
  EXPECT_EQ(dfe.word, 2u);  // the controller's word for a PCIe lane
  EXPECT_EQ(dfe.values[0], 1);
  EXPECT_EQ(dfe.values[100], 101);
  s.dfeVersion = 3;
  const Ret ret = adapter_->getPhyPCIDfeInfo(dfe, 6);
  EXPECT_EQ(ret.getAPIReturn(), 725);

  adapter_->setFeature(featPBSISupport, 0);
  STORLIB_NS::_PBSI_REQ_RESP_STRUCT pbsi{1, 0x12, 0x34};
  // Opening the object may have counted already, so only the difference across the change is
  // compared: one further read-write open.
  const SimOpenCounts before = sim_.openCounts(0);
  ASSERT_EQ(adapter_->setPbsiConfiguration(pbsi).getReturn(), 0);  // no feature test for a change
  EXPECT_EQ(sim_.openCounts(0).readWriteOpens - before.readWriteOpens, 1u);
  EXPECT_EQ(adapter_->getPbsiConfiguration(pbsi).getAPIReturn(), 31);
  adapter_->setFeature(featPBSISupport, 1);
  // Zeroed first, so that 0x12 and 0x34 can only come from what the controller kept from the
  // earlier change.
  pbsi = STORLIB_NS::_PBSI_REQ_RESP_STRUCT{0, 0, 0};
  ASSERT_EQ(adapter_->getPbsiConfiguration(pbsi).getReturn(), 0);
  EXPECT_EQ(pbsi.subCommand, 0u);
  EXPECT_EQ(pbsi.first, 0x12);
  EXPECT_EQ(pbsi.second, 0x34);
  // Sub-command 255 is refused with status 733 for reading and for changing alike.
  pbsi.subCommand = 255;
  EXPECT_EQ(adapter_->getPbsiConfiguration(pbsi).getAPIReturn(), 733);
  EXPECT_EQ(adapter_->setPbsiConfiguration(pbsi).getAPIReturn(), 733);
  pbsi.subCommand = 7;  // the controller answers 3 for a sub-command it does not know
  EXPECT_EQ(adapter_->getPbsiConfiguration(pbsi).getReturn(), -5);
}

// The log's name has 20 characters, so the cut after 16 leaves CONTROLLER-CRASH. The caller's
// buffer is longer and filled with a marker, which shows where the copy stops.
TEST_F(QelDiagnosticsTest, InternalLogNameStaysWithinItsSixteenBytes) {
  SimInternalLog log;
  log.value = 0x01020304;
  log.smallValue = 200;
  log.name = "CONTROLLER-CRASH-LOG";
  log.data = {9, 8, 7};
  sim_.controller(0).spec().firmware.logs.internalLogs[3] = log;

  int first = 0, second = 0;
  char name[20];
  memset(name, 'z', sizeof name);
  unsigned char info[64] = {};
  ASSERT_EQ(adapter_->getControllerInternalLogInfo(3, &first, &second, name, info, sizeof info).getReturn(), 0);
  EXPECT_EQ(first, 0x01020304);
  EXPECT_EQ(second, 200);
  // Built with an explicit length because the 16 characters are followed by the marker and not by
  // a terminating zero.
  EXPECT_EQ(std::string(name, 16), "CONTROLLER-CRASH");
  EXPECT_EQ(name[16], 'z');  // nothing written past the name

  unsigned char data[16] = {};
  ASSERT_EQ(adapter_->getControllerInternalLogData(3, data, sizeof data).getReturn(), 0);
  EXPECT_EQ(data[0], 9);
  EXPECT_EQ(data[2], 7);

  // The same log with room for only 10 bytes of information instead of 64 makes the call fail and
  // write a log line.
  const Ret ret = adapter_->getControllerInternalLogInfo(3, &first, &second, name, info, 10);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_NE(errorLog().find("RezGetControllerInternalLogInfo()"), std::string::npos);
}

TEST_F(QelDiagnosticsTest, SmpResponseMustBeAResponseFrameOfTheFunction) {
  SimExpander expander;
  sim_.controller(0).spec().firmware.sas.expanders = {expander};
  // Builds a request frame: 0x40 marks an SMP request and the second byte names the function. A
  // response starts with 0x41 and repeats that function.
  auto command = [](unsigned char function) {
    SMPCommand c;
    c.createSMPCommand(8, 16, nullptr);
    c.getSMPCommand()->Ptr()[0] = 0x40;
    c.getSMPCommand()->Ptr()[1] = function;
    return c;
  };
  struct Row {
    const char* what;
    std::vector<uint8_t> response;
    int code, apiStatus;
  };
  // Each failing row breaks one rule only: the second has the right frame type with a wrong
  // function, the third the right function with a request's frame type. That keeps statuses 664
  // and 665 apart.
  const std::vector<Row> rows = {
      {"response of the function", {0x41, 0x10, 0, 0}, 0, 0},
      {"response of another function", {0x41, 0x11, 0, 0}, -5, 664},
      {"not a response frame", {0x40, 0x10, 0, 0}, -5, 665},
  };
  adapter_->setFeature(featSMPPassthrough, 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim_.controller(0).spec().firmware.sas.expanders[0].response = row.response;
    SMPCommand c = command(0x10);
    const Ret ret = adapter_->smpPassThrough(0x10, 0, c);
    EXPECT_EQ(ret.getReturn(), row.code);
    EXPECT_EQ(ret.getAPIReturn(), row.apiStatus);
  }

  // Without createSMPCommand() the command holds no request data, and that is refused with -2
  // before the response matters.
  SMPCommand empty;
  Ret ret = adapter_->smpPassThrough(0x10, 0, empty);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_NE(errorLog().find("smpPassThrough()::SMP Request Data is not initialized"), std::string::npos);

  adapter_->setFeature(featSMPPassthrough, 0);
  // Keeps a copy of the log, since a missing feature must be told by the return code -1 alone.
  const std::string logBefore = errorLog();
  SMPCommand c = command(0x10);
  ret = adapter_->smpPassThrough(0x10, 0, c);
  EXPECT_EQ(ret.getReturn(), -1);
  EXPECT_EQ(errorLog(), logBefore);  // no error-log line
}

// With no addresses given, the port count in the general information decides which PHYs are
// cleared, starting from 0. A count of zero is refused with -1.
TEST_F(QelDiagnosticsTest, PhyClearingReturnsTheAddressesItCouldNotClear) {
  SimSas& sas = sim_.controller(0).spec().firmware.sas;
  sas.phys.assign(2, SimPhy{});
  REZ_GENERAL_INFO2& gi = adapter_->rezGeneralInfo;

  gi.setU32(GI_MAX_PORTS, 0);
  EXPECT_EQ(adapter_->clearControllerSASPhyErrorLogInfo(nullptr).getReturn(), -1);

  gi.setU32(GI_MAX_PORTS, 2);
  ASSERT_EQ(adapter_->clearControllerSASPhyErrorLogInfo(nullptr).getReturn(), 0);
  EXPECT_EQ(sas.phys[0].clears, 1u);
  EXPECT_EQ(sas.phys[1].clears, 1u);

  // PHYs 2 and 3 are unknown to the controller: they come back as addresses.
  gi.setU32(GI_MAX_PORTS, 4);
  // An empty collection asks for all ports as a null one does, and is then filled with the
  // failures. PHY 3 is tried although PHY 2 has already failed, so both come back.
  AddrCollection failed;
  const Ret ret = adapter_->clearControllerSASPhyErrorLogInfo(&failed);
  EXPECT_EQ(ret.getReturn(), -5);
  ASSERT_EQ(failed.getAddrCount(), 2u);
  EXPECT_EQ(failed.getAddr(0).getSASPhyID(), 2u);
  EXPECT_EQ(failed.getAddr(1).getSASPhyID(), 3u);
  EXPECT_NE(errorLog().find("RezClearAdapterSasPhyInfo() failed for Phy ID: 3"), std::string::npos);

  // A PHY of the tree is cleared; a hard drive's address is handed back.
  auto* phy = new SASPhy();
  phy->getAddr2().setSASPhyID(1);
  // The objects added here belong to the tree from now on, which the fixture's destructor empties.
  adapter_->addChild(phy);
  auto* channel = new Channel(adapter_.get(), 0, CHANNEL_TYPE_SCSI, SPEED_UNSET);
  adapter_->addChild(channel);
  auto* drive = new HardDrive(adapter_.get(), channel, 3, 1000, EnumPhysicalDeviceState(0), "V", "M", "S", "F", false,
                              EnumHardDriveCacheMode(0), false, false, false, "", false);
  channel->addChild(drive);
  AddrCollection both;
  both.addAddr(phy->getAddr2());
  both.addAddr(drive->getAddr2());
  // The collection works in both directions: it names what to clear and afterwards holds what was
  // not cleared. The call returns 0 although the hard drive's address is left over.
  ASSERT_EQ(adapter_->clearControllerSASPhyErrorLogInfo(&both).getReturn(), 0);
  // Two earlier runs over the ports and this named one make three clears for PHY 1, while PHY 0
  // stays at two.
  EXPECT_EQ(sas.phys[1].clears, 3u);
  EXPECT_EQ(sas.phys[0].clears, 2u);  // only the PHY named
  ASSERT_EQ(both.getAddrCount(), 1u);
  EXPECT_TRUE(both.getAddr(0).IsEqual(drive->getAddr2()));
}

TEST_F(QelDiagnosticsTest, RedundantLevelFollowsAnyRedundantRaidFeature) {
  // Switches features 0 to 316 off, so that the single RAID 60 feature set afterwards is what
  // turns the answer to true.
  for (int f = 0; f < 317; ++f) adapter_->setFeature(FeatureEnum(f), 0);
  EXPECT_FALSE(adapter_->isRedundantRaidLevelSupported());
  adapter_->setFeature(featRaid60RS, 1);
  EXPECT_TRUE(adapter_->isRedundantRaidLevelSupported());
}

}  // namespace
}  // namespace qeltest
