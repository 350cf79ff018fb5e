// The controller's internal logs through the strict test object manager
// over the rich pair, whose first controller hands its logs out and whose
// second does not: a client gets each log's name, size and Base64 contents
// under either key hand-over, and the second controller's refusal.
#include <string>
#include <vector>

#include "sim/scenarios/SimInternalLogReport.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"
#include "tests/CIM_Providers/kalvorin/MethodAnswers.h"

namespace kalvorintest {
namespace {

// Larger than a FIB's data area: the controller sends it by transfer.
std::vector<uint8_t> bootTrace() {
  std::vector<uint8_t> bytes(5000);
  // Since 7 and 256 share no factor, the values 3, 10, 17 and so on run through every byte value
  // before repeating after 256 bytes, so zeros and bytes above 127 must survive the transfer too.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

// 30 bytes, a multiple of three, so its Base64 has no padding, while the 5000 bytes of the boot
// trace leave a remainder of two and end in one padding character.
const std::string kEvents = "00:01 boot\n00:02 drives found\n";

struct LogExtractingControllers : RichControllers {
  static SimScenario scenario() {
    SimScenario scenario = simTwoRichControllers();
    // Only the front controller is given logs; the refusal checked at the end of the test depends
    // on the other one staying without.
    simReportInternalLogs(scenario.controllers.front(), {{"boot trace", kSimBinaryLog, bootTrace()},
                                                         {"events", kSimTextLog, {kEvents.begin(), kEvents.end()}}});
    return scenario;
  }
};

class KalvorinControllerLogs : public KalvorinHost<LogExtractingControllers> {
 protected:
  static Answer baseCodeLogs(const char* controller) {
    CMPIObjectPath* path = broker->newPath(kNs, "QEL_ControllerView",
                                           {{"CSCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                                            {"CSName", broker->text(controller)}});
    return invoke(path, "GetControllerBaseCodeLog", broker->newArgs());
  }
};

TEST_F(KalvorinControllerLogs, EachLogComesWithItsNameSizeAndBase64AndAControllerWithoutThemRefuses) {
  ASSERT_TRUE(storageSideIsUp());
  const std::vector<uint8_t> events(kEvents.begin(), kEvents.end());
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    const Answer answer = baseCodeLogs("qelController_0");
    EXPECT_EQ(answer.rc, CMPI_RC_OK);
    EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=0", "done"}));
    // The vectors are compared in order, so the sequence of the out-arguments is checked as well
    // as their names.
    EXPECT_EQ(namesOf(answer.out),
              (std::vector<std::string>{"LogFilesCount", "LogFileName", "LogFileSize", "LogFileBuffer", "RezStat"}));
    EXPECT_EQ(valueOf(answer.out, "LogFilesCount"), "2");
    // The name counts controllers from one, so qelController_0 appears as Controller 1, and the
    // extension follows the log's kind.
    EXPECT_EQ(quoted(valueOf(answer.out, "LogFileName")),
              (std::vector<std::string>{"Controller 1 boot trace.bin", "Controller 1 events.txt"}));
    // The sizes count raw bytes, not encoded text: the events log reports 30, though its Base64 is
    // 40 characters long.
    EXPECT_EQ(valueOf(answer.out, "LogFileSize"), "[5000," + std::to_string(events.size()) + "]");
    EXPECT_EQ(quoted(valueOf(answer.out, "LogFileBuffer")),
              (std::vector<std::string>{base64(bootTrace()), base64(events)}));
    EXPECT_EQ(valueOf(answer.out, "RezStat"), "0");
    // Ends the request and frees its objects, so the out-arguments have to be read before this.
    broker->endCall();
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);

  // Emptied so that the line sought below can only come from the refused call; the file itself
  // must remain, because the module logs only into an existing one.
  std::ofstream(root->file("var/log/SMIS.txt"), std::ios::trunc).flush();
  const Answer refused = baseCodeLogs("qelController_1");
  EXPECT_EQ(refused.rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(refused.events, (std::vector<std::string>{"data uint32=1", "done"}));
  EXPECT_TRUE(refused.out.empty());
  EXPECT_NE(moduleLog().find("RezifGetControllerBaseCodeLogs Getting Internal logs NOT supported"), std::string::npos);
}

}  // namespace
}  // namespace kalvorintest
