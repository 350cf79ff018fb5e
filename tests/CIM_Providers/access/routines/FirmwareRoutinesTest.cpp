// Firmware, drive microcode and expander images through the gateway's
// dispatch: only a file staged in the provider's staging directory reaches
// the library, with the drive, packet size and mode the client named; every
// other path is refused with the method's code and nothing is sent.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "CIM_Providers/framework/values/Base64.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimControllerReports.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/access/routines/MethodArguments.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"

namespace accesstest {
namespace {

// The recording library, with the image path of each firmware call.
class ImageRecordingLibrary : public RecordingLibrary {
 public:
  // The base class records target and arguments but takes no note here of the path, so this and
  // the overrides below store it first and then pass the call on unchanged.
  STORLIB_NS::Ret upgradeControllerFirmware(const STORLIB_NS::Addr& a, const char* path, bool f, bool w) override {
    paths.push_back(path);
    return RecordingLibrary::upgradeControllerFirmware(a, path, f, w);
  }
  STORLIB_NS::Ret upgradeSASDriveMicrocode(const STORLIB_NS::Addr& a, const char* path, unsigned long p,
                                           unsigned char m) override {
    paths.push_back(path);
    return RecordingLibrary::upgradeSASDriveMicrocode(a, path, p, m);
  }
  STORLIB_NS::Ret upgradeSATADriveMicrocode(const STORLIB_NS::Addr& a, const char* path, unsigned long p,
                                            unsigned char m) override {
    paths.push_back(path);
    return RecordingLibrary::upgradeSATADriveMicrocode(a, path, p, m);
  }
  STORLIB_NS::Ret upgradeSES2EnclosureFirmware(const STORLIB_NS::Addr& a, const char* path,
                                               STORLIB_NS::EnumSES2EnclosureUpgradeType t, unsigned long p,
                                               unsigned char m) override {
    paths.push_back(path);
    return RecordingLibrary::upgradeSES2EnclosureFirmware(a, path, t, p, m);
  }
  // Holds the paths exactly as the library received them, in call order, including those of calls
  // that then fail.
  std::vector<std::string> paths;
};

class FirmwareRoutineTest : public RecordingGatewayTestOf<ImageRecordingLibrary> {
 protected:
  // Each test starts with one staged file, empty, because these tests check the path and the
  // arguments and not the content. EXPECT is used because gtest's ASSERT cannot return from a
  // constructor.
  FirmwareRoutineTest() {
    mkdir(CIM_NS::systemPath("/tmp").c_str(), 0755);
    mkdir(CIM_NS::systemPath("/etc").c_str(), 0755);
    std::ofstream(CIM_NS::systemPath("/etc/passwd")) << "root:x:0:0::/root:/bin/sh\n";
    CIMMethodParam out;
    EXPECT_EQ(gateway().execute(CIMObjectPath(), "createSequencedFiles", argumentsOf({textsIn("fwFileNames", {"fw01.ufi"})}),
                                out),
              0u);
    staged_ = outText(out, "fileNames");
  }

  // Checks for each call, successful or not, that the firmware methods answer no arguments, so the
  // result code is all a client gets.
  uint32_t call(const char* method, std::vector<CIMProperty> keys, const std::vector<CIMProperty>& arguments) {
    CIMMethodParam out;
    const uint32_t result = gateway().execute(CIMObjectPath("host1", "root/kyv/qel/smi_15", "QEL_ControllerView", keys),
                                              method, argumentsOf(arguments), out);
    EXPECT_EQ(out.getArgumentCount(), 0u);
    return result;
  }
  // The order is used by the tests that leave one out: 0 is the drive list, 1 the path, 2 the
  // packet size and 3 the mode. Two drives are named, but the calls below reach the first one
  // alone.
  std::vector<CIMProperty> drive(const std::string& path, const char* id = "0_0_1", unsigned short mode = 258) {
    return {textsIn("pdiskIdentifiers", {id, "0_0_2"}), textIn("fwFilePath", path), uint16In("packetSize", 4096),
            uint16In("mode", mode)};
  }
  // As with the drive arguments, the index matters: 3 is the type and 4 the mode. The packet size
  // is a 32-bit value here and a 16-bit one for drives.
  std::vector<CIMProperty> expander(const std::string& path) {
    return {textIn("expanderIdentifiers", "0_2_15"), textIn("flashExpanderImage", path), uint32In("packetSize", 2048),
            uint16In("TYPE", 1), uint16In("mode", 7)};
  }
  static std::vector<CIMProperty> controller0() { return {keyOf("CSName", "qelController_0")}; }

  std::string staged_;
};

// Sends one image through each of the four methods, then compares what the library saw: the
// operations, the paths, and the controller, channel and device of each call.
TEST_F(FirmwareRoutineTest, StagedImagesReachTheLibraryWithTheirTargets) {
  ASSERT_FALSE(staged_.empty());
  EXPECT_EQ(call("InstallOrUpgradeFirmware", controller0(), {textIn("fwImagesAbsPath", staged_)}), 0u);
  EXPECT_EQ(call("upgradeSASDriveMicrocode", {}, drive(staged_)), 0u);
  // The client's mode 258 arrives as 2: it is passed on in one byte, and 258 - 256 = 2.
  EXPECT_EQ(library_.lastArguments, (std::vector<long>{4096, 2}));
  EXPECT_EQ(call("upgradeSATADriveMicrocode", {}, drive(staged_, "0_1_3", 3)), 0u);
  EXPECT_EQ(library_.lastArguments, (std::vector<long>{4096, 3}));
  EXPECT_EQ(call("flashExpanderImage", {}, expander(staged_)), 0u);
  // The library takes the type before the packet size, though the client's list has them the other
  // way round.
  EXPECT_EQ(library_.lastArguments, (std::vector<long>{1, 2048, 7}));
  EXPECT_TRUE(log.has(LogCapture::debug("flashExpanderImage succeeded")));

  // The drive microcode methods queue a refresh: the tree is read again
  // after each.
  ASSERT_EQ(library_.operations(),
            (std::vector<std::string>{"upgradeControllerFirmware", "upgradeSASDriveMicrocode", "getSystemConfig",
                                      "upgradeSATADriveMicrocode", "getSystemConfig",
                                      "upgradeSES2EnclosureFirmware"}));
  // The controller's reader opens the host path; the drive and enclosure
  // readers take the fixed path under the root themselves.
  EXPECT_EQ(library_.paths,
            (std::vector<std::string>{CIM_NS::systemPath(staged_), staged_, staged_, staged_}));
  // One row per call, as controller, channel and device. The identifier 0_1_3 becomes controller
  // 0, channel 1, device 3, and the expander's 0_2_15 becomes 0, 2, 15. The controller's own row
  // has the largest signed 32-bit value in the last two places.
  const std::vector<std::vector<unsigned long long>> targets = {{0, 0x7fffffff, 0x7fffffff},
                                                                {0, 0, 1}, {0, 1, 3}, {0, 2, 15}};
  std::vector<RecordingLibrary::Call> flashes;
  for (const RecordingLibrary::Call& c : library_.calls) {
    // The refresh calls are dropped, so that the remaining calls line up with the rows above by
    // index.
    if (c.operation != "getSystemConfig") flashes.push_back(c);
  }
  ASSERT_EQ(flashes.size(), targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(flashes[i].controller, targets[i][0]) << i;
    EXPECT_EQ(flashes[i].channel, targets[i][1]) << i;
    EXPECT_EQ(flashes[i].device, targets[i][2]) << i;
  }
}

// The library fails with a chosen status, and the test checks how that status becomes a result:
// 745 gives 26 and 451 gives 6.
TEST_F(FirmwareRoutineTest, TheBoardsRefusalOfAnImageGives26AndOtherRefusals6) {
  library_.answer = RecordingLibrary::Answer::Failure;
  library_.failureStatus = 745;
  EXPECT_EQ(call("InstallOrUpgradeFirmware", controller0(), {textIn("fwImagesAbsPath", staged_)}), 26u);
  // The status stays set, so the drive call further down fails with 451 as well.
  library_.failureStatus = 451;
  EXPECT_EQ(call("InstallOrUpgradeFirmware", controller0(), {textIn("fwImagesAbsPath", staged_)}), 6u);
  EXPECT_EQ(call("upgradeSASDriveMicrocode", {}, drive(staged_)), 6u);
  EXPECT_TRUE(log.has(LogCapture::debug("rezifFlashSasHarddrive failed")));
}

// Paths that are not staged files, missing arguments and targets that are
// not named exactly: refused with the method's code, nothing sent.
TEST_F(FirmwareRoutineTest, UnstagedPathsAndIncompleteCallsReachNothing) {
  const std::string directory = staged_.substr(0, staged_.rfind('/'));
  ASSERT_EQ(symlink(CIM_NS::systemPath("/etc/passwd").c_str(), CIM_NS::systemPath(directory + "/out").c_str()), 0);
  // Covers the passwd file by its fixed and its host path, a relative path, a link out of the
  // directory, the directory itself, and the staged file's name one level too high.
  for (const std::string& path : {std::string("/etc/passwd"), CIM_NS::systemPath("/etc/passwd"), std::string("../x"),
                                  directory + "/out", directory, directory + "/../" + staged_.substr(staged_.rfind('/') + 1)}) {
    SCOPED_TRACE(path);
    // The controller method answers 3 for a bad path, while the drive and expander methods answer
    // 4.
    EXPECT_EQ(call("InstallOrUpgradeFirmware", controller0(), {textIn("fwImagesAbsPath", path)}), 3u);
    EXPECT_EQ(call("upgradeSASDriveMicrocode", {}, drive(path)), 4u);
    EXPECT_EQ(call("upgradeSATADriveMicrocode", {}, drive(path)), 4u);
    EXPECT_EQ(call("flashExpanderImage", {}, expander(path)), 4u);
  }
  struct Case {
    const char* method;
    std::vector<CIMProperty> keys;
    std::vector<CIMProperty> arguments;
    uint32_t result;
  };
  // The arguments are picked by index to leave out one at a time: the mode, the drive list, the
  // type. The identifier 0_1 lacks its device part and 3 lacks two parts, so neither names a
  // target exactly. A missing controller key gives 13, but a key whose number cannot be read gives
  // 4.
  const Case cases[] = {
      {"InstallOrUpgradeFirmware", controller0(), {}, 3},
      {"InstallOrUpgradeFirmware", {}, {textIn("fwImagesAbsPath", staged_)}, 13},
      {"InstallOrUpgradeFirmware", {keyOf("CSName", "qelController_x")}, {textIn("fwImagesAbsPath", staged_)}, 4},
      {"upgradeSATADriveMicrocode", {}, {drive(staged_)[0], drive(staged_)[1], drive(staged_)[2]}, 4},
      {"upgradeSASDriveMicrocode", {}, {drive(staged_)[1], drive(staged_)[2], drive(staged_)[3]}, 4},
      {"upgradeSASDriveMicrocode", {}, drive(staged_, "0_1"), 4},
      {"upgradeSASDriveMicrocode", {}, {textsIn("pdiskIdentifiers", {}), drive(staged_)[1], drive(staged_)[2],
                                        drive(staged_)[3]}, 4},
      {"flashExpanderImage", {}, {expander(staged_)[0], expander(staged_)[1], expander(staged_)[2], expander(staged_)[4]}, 4},
      {"flashExpanderImage", {}, {textIn("expanderIdentifiers", "3"), expander(staged_)[1], expander(staged_)[2],
                                  expander(staged_)[3], expander(staged_)[4]}, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.method, c.keys, c.arguments), c.result) << c.method << " case " << (&c - cases);
  }
  // Several cases share result 4, so these lines show that a missing type and a missing mode were
  // each noticed as such.
  EXPECT_TRUE(log.has(LogCapture::debug("No valid data for TYPE")));
  EXPECT_TRUE(log.has(LogCapture::debug("No valid data for mode")));
  EXPECT_TRUE(log.has(LogCapture::error("AbsolutePath is empty, it is a mandatory field")));
  // Covers the whole test, the path loop included, as nothing clears the calls in between.
  EXPECT_TRUE(library_.calls.empty());
}

// The routines over the real library on a controller that reports its serial
// ATA drive as SATA: the image is the staged file as it is at each call,
// and one cut inside a block is refused before the drive sees a packet.
constexpr size_t kSataDrive = STORLIB_NS::rezsim::SimRichLayout::kSleepingDrive;

// Takes the rich scenario and changes how one drive reports itself. The drive is looked up with
// at(), so a scenario without it throws instead of running the tests on the wrong drive.
STORLIB_NS::rezsim::SimScenario withSataDrive() {
  STORLIB_NS::rezsim::SimScenario scenario =
      STORLIB_NS::rezsim::simRichScenario(STORLIB_NS::rezsim::SimRichProfile::Classic);
  STORLIB_NS::rezsim::simReportSataOnSas(scenario.controllers.at(0).drives.at(kSataDrive));
  return scenario;
}

// Unlike the fixture above, this one has a simulated drive at the end. A test stages a file,
// appends bytes, flashes by the file's path, and then reads from the drive's model which packets
// arrived.
class SataMicrocodeTest : public GatewayTest {
 protected:
  SataMicrocodeTest() : GatewayTest(withSataDrive()) {
    // The gateway is started here, after the base class has the scenario, so that the controller
    // and its drive are known before a test names them.
    mkdir(CIM_NS::systemPath("/tmp").c_str(), 0755);
    EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog();
  }
  // Reaches into the running simulator rather than the scenario passed in, so the downloads seen
  // are those the drive really took.
  STORLIB_NS::rezsim::SimDrive& drive() {
    return controllers_.simulator().controller(0).spec().drives.at(kSataDrive);
  }
  // Makes an empty staged file and answers its fixed path, which is good for both appending and
  // flashing.
  std::string staged(const char* name) {
    CIMMethodParam out;
    EXPECT_EQ(gateway().execute(CIMObjectPath(), "createSequencedFiles", argumentsOf({textsIn("fwFileNames", {name})}),
                                out),
              0u);
    const std::string path = outText(out, "fileNames");
    // In a provider both read one root; here the library has its own, where
    // the staged file is shown at the same fixed path.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
      // Makes each parent in turn, from the top down. For /tmp/a/b/f these are /tmp, /tmp/a and
      // /tmp/a/b; the search starts at 1 to skip the leading slash. Parents that exist already are
      // left as they are.
      mkdir(controllers_.libraryPath(path.substr(0, at)).c_str(), 0700);
    }
    // A link and not a copy, so bytes appended later are seen by the library without a further
    // step. It cannot be made twice at one path, so each call needs a new path, even for a
    // repeated name.
    EXPECT_EQ(symlink(CIM_NS::systemPath(path).c_str(), controllers_.libraryPath(path).c_str()), 0);
    return path;
  }
  // The size is taken from the bytes themselves, so the claimed and decoded sizes agree and the
  // append is written whole.
  uint32_t append(const std::string& path, const std::vector<uint8_t>& bytes) {
    CIMMethodParam out;
    return gateway().execute(CIMObjectPath(), "appendFile",
                             argumentsOf({textIn("fileName", path), textIn("dataStream", base64Of(bytes)),
                                          uint32In("dataSize", static_cast<unsigned>(bytes.size()))}),
                             out);
  }
  uint32_t flash(const std::string& path) {
    // The identifier is built from the drive's own bus and target, so it still fits if the
    // scenario places the drive elsewhere.
    const std::string id = "0_" + std::to_string(drive().bus) + "_" + std::to_string(drive().target);
    CIMMethodParam out;
    return gateway().execute(CIMObjectPath(), "upgradeSATADriveMicrocode",
                             argumentsOf({textsIn("pdiskIdentifiers", {id}), textIn("fwFilePath", path),
                                          uint16In("packetSize", 1024), uint16In("mode", 3)}),
                             out);
  }
  // Joins the packets in the order the drive got them, so comparing with the image shows lost,
  // repeated or swapped packets.
  std::vector<uint8_t> received() {
    std::vector<uint8_t> bytes;
    for (const auto& packet : drive().model.downloads) bytes.insert(bytes.end(), packet.bytes.begin(), packet.bytes.end());
    return bytes;
  }
  static std::string base64Of(const std::vector<uint8_t>& bytes) {
    std::string text;
    ::b64Encode(bytes.empty() ? reinterpret_cast<const unsigned char*>("") : bytes.data(),
                           static_cast<uint32_t>(bytes.size()), text);
    return text;
  }
};

// Flashes the same path twice, first with a part of the image and then with all of it. The second
// success shows that the file is read again at each call and that the earlier refusal leaves
// nothing behind.
TEST_F(SataMicrocodeTest, ACutOffImageIsRefusedAndSentWholeOnceCompleted) {
  std::vector<uint8_t> whole(3072);
  // i * 7 alone would repeat in each run of 256 bytes. Adding i / 256 makes the runs differ: byte
  // 0 is 0 and byte 256 is 1. Packets in the wrong order would therefore not compare equal.
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<uint8_t>(i * 7 + i / 256);
  const std::string path = staged("sata.bin");
  // ATA microcode goes in blocks of 512 bytes. 1000 is one block and 488 bytes, so the image ends
  // inside the second; the full 3072 bytes are six blocks, or three packets of 1024.
  ASSERT_EQ(append(path, std::vector<uint8_t>(whole.begin(), whole.begin() + 1000)), 0u);
  EXPECT_EQ(flash(path), 6u) << errorLog();
  // Result 6 is also what other failures give, so the log has to show that the size was the
  // reason, with the 1000 bytes found.
  EXPECT_NE(errorLog().find("image is not a whole number of blocks, paramValue=1000"), std::string::npos) << errorLog();
  EXPECT_TRUE(drive().model.downloads.empty());
  ASSERT_EQ(append(path, std::vector<uint8_t>(whole.begin() + 1000, whole.end())), 0u);
  EXPECT_EQ(flash(path), 0u) << errorLog();
  EXPECT_EQ(received(), whole);
}

// Tries an empty image, one shorter than a block, and two that end inside a later block. 4097 is
// four full packets of 1024 and one byte more, so a check made while sending would let those four
// through first.
TEST_F(SataMicrocodeTest, ImagesThatAreNoWholeBlocksReachNoDrive) {
  for (size_t size : {0u, 300u, 1500u, 4097u}) {
    SCOPED_TRACE(size);
    const std::string path = staged("image.bin");
    // For size 0 the file stays as staging made it, empty.
    if (size != 0) {
      ASSERT_EQ(append(path, std::vector<uint8_t>(size, 0x5A)), 0u);
    }
    EXPECT_EQ(flash(path), 6u);
    // The drive is the same throughout the loop, so its list of downloads would still show a
    // packet from an earlier size.
    EXPECT_TRUE(drive().model.downloads.empty());
  }
}

}  // namespace
}  // namespace accesstest
