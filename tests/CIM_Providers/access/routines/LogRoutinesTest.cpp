// The controller-log methods through the gateway's dispatch over the real
// library on the simulated controllers: which out-arguments each log kind
// gives, the refused kinds, clearing, the internal log files in Base64, and
// the SMART merge kept within the caller's buffer.
#include <cstring>

#include "CIM_Providers/access/wrappers/LogWrappers.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "sim/ControllerSimulator.h"
#include "sim/logs_stats/SimLogs.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/routines/MethodArguments.h"

namespace accesstest {
namespace {

using STORLIB_NS::rezsim::SimInternalLog;

class LogRoutineTest : public GatewayTest {
 protected:
  LogRoutineTest() { EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog(); }

  uint32_t call(const char* method, const std::vector<CIMProperty>& arguments, CIMMethodParam& out,
                bool withKey = true) {
    std::vector<CIMProperty> keys;
    if (withKey) keys.push_back(keyOf("CSName", "qelController_0"));
    return gateway().execute(CIMObjectPath("host1", "root/kyv/qel/smi_15", "QEL_ControllerView", keys), method,
                             argumentsOf(arguments), out);
  }
  std::map<uint32_t, SimInternalLog>& internalLogs() {
    return controllers_.simulator().controller(0).spec().firmware.logs.internalLogs;
  }
  void extractLogs(bool supported) {
    controller(0)->getFeatures()->setFeature(STORLIB_NS::featControllerLogExtract, supported ? 1 : 0);
  }
};

TEST_F(LogRoutineTest, EachLogKindGivesItsOutArgumentsAndRefusedKindsGiveNone) {
  struct Case {
    std::vector<CIMProperty> arguments;
    bool withKey;
    uint32_t result;
    std::vector<std::string> out;
  };
  const std::vector<std::string> both = {"LogXMLBuffer", "LogXMLSize", "LogCSVBuffer", "LogCSVSize", "RezStat"};
  const Case cases[] = {
      {{uint16In("LogType", 9)}, true, 0, both},
      {{uint16In("LogType", 6)}, false, 0, both},
      {{uint16In("LogType", 11)}, true, 0, {"LogXMLBuffer", "LogXMLSize", "RezStat"}},
      {{uint16In("LogType", 3)}, true, 6, {}},
      {{uint16In("LogType", 12)}, true, 4, {}},
      {{}, true, 4, {}},
      {{uint32In("LogType", 9)}, true, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    CIMMethodParam out;
    EXPECT_EQ(call("GetAdvanceStat", c.arguments, out, c.withKey), c.result) << errorLog();
    EXPECT_EQ(outNames(out), c.out);
    if (c.result != 0) continue;
    // Each text is as long as the size the library reported (a controller
    // that collects no statistics reports none).
    const std::string xml = outText(out, "LogXMLBuffer");
    EXPECT_EQ(xml.empty(), c.arguments[0].uint16Value().m_data[0] == 9);
    EXPECT_EQ(outUint32s(out, "LogXMLSize"), std::vector<unsigned int>{static_cast<unsigned int>(xml.size())});
  }
  EXPECT_TRUE(log.has(LogCapture::debug("No valid data for Log Type")));
}

TEST_F(LogRoutineTest, ClearingAnswersRezStatOrFourForEveryFailure) {
  CIMMethodParam out;
  EXPECT_EQ(call("ClearControllerLog", {uint16In("LogType", 5)}, out), 0u);
  EXPECT_EQ(outNames(out), std::vector<std::string>{"RezStat"});
  CIMMethodParam refused;
  EXPECT_EQ(call("ClearControllerLog", {uint16In("LogType", 7)}, refused), 4u);
  EXPECT_EQ(call("ClearControllerLog", {uint16In("LogType", 5)}, refused, false), 13u);
  EXPECT_EQ(call("ClearControllerLog", {}, refused), 4u);
  EXPECT_EQ(refused.getArgumentCount(), 0u);
}

TEST_F(LogRoutineTest, InternalLogFilesComeAsNamesSizesAndBase64) {
  extractLogs(true);
  internalLogs()[0] = SimInternalLog{3, 0, "trace", {1, 2, 3}, false};
  internalLogs()[1] = SimInternalLog{5, 1, "a/b\ncdefghijklmnopq", {'h', 'e', 'l', 'l', 'o'}, false};
  CIMMethodParam out;
  ASSERT_EQ(call("GetControllerBaseCodeLog", {}, out), 0u) << errorLog();
  EXPECT_EQ(outNames(out), (std::vector<std::string>{"LogFilesCount", "LogFileName", "LogFileSize", "LogFileBuffer",
                                                     "RezStat"}));
  EXPECT_EQ(outUint32s(out, "LogFilesCount"), std::vector<unsigned int>{2});
  // The controller's name is cut at 16 bytes, its "/" and line feed replaced.
  EXPECT_EQ(outTexts(out, "LogFileName"),
            (std::vector<std::string>{"Controller 1 trace.bin", "Controller 1 a_b_cdefghijklmn.txt"}));
  EXPECT_EQ(outUint32s(out, "LogFileSize"), (std::vector<unsigned int>{3, 5}));
  EXPECT_EQ(outTexts(out, "LogFileBuffer"), (std::vector<std::string>{"AQID", "aGVsbG8="}));
  EXPECT_EQ(outUint32s(out, "RezStat"), std::vector<unsigned int>{0});

  // At most eight files; a log of another format has no extension.
  for (uint32_t id = 0; id < 10; ++id) internalLogs()[id] = SimInternalLog{1, 2, "l" + std::to_string(id), {7}, false};
  CIMMethodParam many;
  ASSERT_EQ(call("GetControllerBaseCodeLog", {}, many), 0u);
  EXPECT_EQ(outUint32s(many, "LogFilesCount"), std::vector<unsigned int>{8});
  EXPECT_EQ(outTexts(many, "LogFileName").back(), "Controller 1 l7");

  extractLogs(false);
  CIMMethodParam refused;
  EXPECT_EQ(call("GetControllerBaseCodeLog", {}, refused), 3u);
  EXPECT_EQ(refused.getArgumentCount(), 0u);
  EXPECT_TRUE(log.has(LogCapture::debug("RezifGetControllerBaseCodeLogs Getting Internal logs NOT supported ")));
}

// The SAS drives' entries join the others inside one SmartStats element; a
// caller's buffer one byte short of the merged text and its terminator is
// refused with nothing written past it.
TEST_F(LogRoutineTest, TheSmartMergeStaysWithinTheCallersBuffer) {
  std::vector<char> buffer(0x600000, '\0');
  unsigned long size = buffer.size();
  STORLIB_NS::Ret ret;
  ASSERT_EQ(RezifGetSmartStats(0, buffer.data(), size, ret), 0u) << errorLog();
  const std::string merged(buffer.data(), size);
  EXPECT_EQ(strlen(buffer.data()), size);
  EXPECT_EQ(merged.find("SASSmartStats"), std::string::npos);
  EXPECT_EQ(merged.compare(merged.size() - 13, 13, "</SmartStats>"), 0);
  EXPECT_EQ(merged.find("</SmartStats>"), merged.size() - 13);

  for (const unsigned long capacity : {size + 1, size}) {
    std::vector<char> exact(capacity + 16, 'x');
    unsigned long room = capacity;
    const unsigned int result = RezifGetSmartStats(0, exact.data(), room, ret);
    EXPECT_EQ(result, capacity > size ? 0u : 6u) << capacity;
    EXPECT_EQ(std::string(exact.data() + capacity, 16), std::string(16, 'x')) << capacity;
  }
}

}  // namespace
}  // namespace accesstest
