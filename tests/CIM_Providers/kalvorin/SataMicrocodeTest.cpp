// A serial ATA drive's microcode staged and flashed through the provider's
// methods, as a client does it, over a controller whose serial SCSI channel
// reports the drive as serial ATA: the image flashed is the staged file as it
// is at each call, and one cut off inside an ATA block is refused before the
// drive sees a packet.
#include "sim/scenarios/SimDriveWalkScenario.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"
#include "tests/CIM_Providers/kalvorin/MethodAnswers.h"
#include "tests/rezapi/exports/flash/UfiBuilder.h"

namespace kalvorintest {
namespace {

struct SataDriveMachine {
  static SimScenario scenario() { return simDriveWalkScenario(); }
  static ClassKeys classKeys() { return RichControllers::classKeys(); }
};

class SataMicrocode : public KalvorinHost<SataDriveMachine> {
 protected:
  static SimDrive& drive() { return simulator->controller(0).spec().drives.at(SimDriveWalkLayout::kSataDrive); }
  static std::string driveId() {
    return "0_" + std::to_string(drive().bus) + "_" + std::to_string(drive().target);
  }
  static CMPIObjectPath* sataDrivePath() {
    return broker->newPath(kNs, "QEL_DiskDriveView",
                           {{"DDSystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"DDSystemName", broker->text("qelController_0")},
                            {"DDCreationClassName", broker->text("QEL_DiskDrive")},
                            {"DDDeviceID", broker->text(driveId())}});
  }
  static Answer onController(const char* method, const std::vector<std::pair<std::string, CMPIData>>& in) {
    return invoke(controllerPath(), method, broker->newArgs(in));
  }
  static std::string stagedFile() {
    const std::vector<CMPIData> names = {broker->text("sata.bin")};
    const Answer made = onController(
        "createSequencedFiles",
        {{"fwFileNames", SimBroker::array(CMPI_stringA, broker->newArray(CMPI_string, names))}});
    EXPECT_EQ(made.events, (std::vector<std::string>{"data uint32=0", "done"}));
    return quoted(valueOf(made.out, "fileNames")).at(0);
  }
  static Answer append(const std::string& path, const std::vector<uint8_t>& bytes) {
    return onController("appendFile", {{"fileName", broker->text(path)},
                                       {"dataStream", broker->text(base64(bytes))},
                                       {"dataSize", SimBroker::number(CMPI_uint32, bytes.size())}});
  }
  static Answer flash(const std::string& path) {
    const std::vector<CMPIData> drives = {broker->text(driveId())};
    return invoke(sataDrivePath(), "upgradeSATADriveMicrocode",
                  broker->newArgs({{"pdiskIdentifiers", SimBroker::array(CMPI_stringA, broker->newArray(CMPI_string, drives))},
                                   {"fwFilePath", broker->text(path)},
                                   {"packetSize", SimBroker::number(CMPI_uint16, 1024)},
                                   {"mode", SimBroker::number(CMPI_uint16, 3)}}));
  }
  static std::vector<uint8_t> received() {
    std::vector<uint8_t> bytes;
    for (const SimFirmwareDownload& packet : drive().model.downloads)
      bytes.insert(bytes.end(), packet.bytes.begin(), packet.bytes.end());
    return bytes;
  }
  static bool answered(const Answer& answer, uint32_t value) {
    return answer.events == std::vector<std::string>{"data uint32=" + std::to_string(value), "done"};
  }
};

// Append part, flash, append the rest, flash: the first image ends inside
// an ATA block and is refused with nothing sent; the second flash sends the
// whole file, not what the first call saw.
TEST_F(SataMicrocode, TwoAppendsWithAFlashBetweenSendTheWholeFileOnlyOnceItIsWhole) {
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_TRUE(drive().model.sata);
  // The module log is written only once its file exists.
  std::ofstream(root->file("var/log/SMIS.txt"), std::ios::trunc).flush();
  const std::string path = stagedFile();
  const std::vector<uint8_t> whole = flashtest::pattern(3072, 13);
  drive().model.downloads.clear();

  ASSERT_TRUE(answered(append(path, std::vector<uint8_t>(whole.begin(), whole.begin() + 1000)), 0));
  const Answer cut = flash(path);
  EXPECT_EQ(cut.rc, CMPI_RC_ERR_FAILED);
  EXPECT_TRUE(answered(cut, 1)) << ::testing::PrintToString(cut.events);
  EXPECT_NE(moduleLog().find("flashSATADriveMicrocode failed"), std::string::npos) << moduleLog();
  EXPECT_TRUE(drive().model.downloads.empty());

  ASSERT_TRUE(answered(append(path, std::vector<uint8_t>(whole.begin() + 1000, whole.end())), 0));
  const Answer completed = flash(path);
  EXPECT_TRUE(answered(completed, 0)) << ::testing::PrintToString(completed.events) << moduleLog();
  EXPECT_EQ(received(), whole);
  for (const SimFirmwareDownload& packet : drive().model.downloads) EXPECT_TRUE(packet.ata);
}

}  // namespace
}  // namespace kalvorintest
