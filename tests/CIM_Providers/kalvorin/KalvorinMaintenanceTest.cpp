// The maintenance methods of the RAID provider through the strict test
// object manager over the simulated controllers: files staged and filled by
// a client reach a drive and the controller's flash, are read back and
// removed; paths outside the staging directory are refused with nothing
// touched; the user check, the controller logs and the client service
// answer; another principal gets nothing done.
#include <crypt.h>

#include <algorithm>
#include <regex>

#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"
#include "tests/CIM_Providers/kalvorin/MethodAnswers.h"
#include "tests/rezapi/exports/flash/UfiBuilder.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;

// The log tests search for the middle word of this password, so that word must stay both here and
// in the near miss of the host system test, or their check that nothing is logged proves nothing.
constexpr char kPassword[] = "Qv7-orchid-Lamp";

CMPIData number(CMPIType type, uint64_t value) { return SimBroker::number(type, value); }

// A file that cannot be opened reads as an empty string, just as an empty file does. Where
// existence matters, as after deleteFile, the tests open the file themselves.
std::string fileText(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Helpers over the fixture's provider (the suite's one load serves them).
struct Maintenance : KalvorinProvider {
  static CMPIData strings(const std::vector<std::string>& values) {
    std::vector<CMPIData> elements;
    for (const std::string& value : values) elements.push_back(broker->text(value));
    return SimBroker::array(CMPI_stringA, broker->newArray(CMPI_string, elements));
  }

  // One element for each byte, NUL bytes included, since the string carries its own length. The
  // step through uint8_t keeps a byte above 127 from being sign-extended: 0xE9 becomes 233, not a
  // huge 64-bit value.
  static CMPIData characters(const std::string& text) {
    std::vector<CMPIData> elements;
    for (char c : text) elements.push_back(SimBroker::number(CMPI_sint8, static_cast<uint8_t>(c)));
    return SimBroker::array(CMPI_sint8A, broker->newArray(CMPI_sint8, elements));
  }
  // The module log is written only once its file exists: tests that read it
  // start it empty.
  // A shadow file in which root's password is kPassword.
  static void writeShadow() {
    // crypt_r needs its scratch zeroed before first use and returns a pointer into it, so the hash
    // is copied into a string while scratch still lives.
    crypt_data scratch{};
    const std::string hash = crypt_r(kPassword, "$6$kalvorin$", &scratch);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a check reads it. It replaces the old content, which leaves root as the only user
    // with an entry.
    std::ofstream(root->file("etc/shadow")) << "root:" << hash << ":19000:0:99999:7:::\n";
  }
  // Truncating creates the file or empties it. A test that calls this again before a request knows
  // that a line it then finds comes from that request.
  static void startModuleLog() { std::ofstream(root->file("var/log/SMIS.txt"), std::ios::trunc).flush(); }
  // Turns a path as the provider names it into the place under the test root where the test can
  // look. The two are joined as they stand, with no separator added.
  static std::string hostPath(const std::string& fixedPath) { return root->path() + fixedPath; }
  // Success is exactly a returned 0 followed by done. The check does not stop the test, so a
  // caller that indexes into the output arguments still has to make sure that they are there.
  static const Answer ok(const Answer& answer, const char* method) {
    EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=0", "done"})) << method;
    return answer;
  }
  static Answer call(const char* method, const std::vector<std::pair<std::string, CMPIData>>& in,
                     const std::string& principal = "root") {
    return invoke(controllerPath(), method, broker->newArgs(in), principal);
  }
  // A method of the client service.
  static Answer callOnService(const char* method, const std::vector<std::pair<std::string, CMPIData>>& in) {
    return invoke(clientServicePath(), method,
                  broker->newArgs(in));
  }
  // A method of the disk-drive view.
  static Answer callOnDrive(const char* method, const std::vector<std::pair<std::string, CMPIData>>& in) {
    return invoke(drivePath(), method, broker->newArgs(in));
  }
  // The client sees the same 1 whatever value the class gave, so the class's own value can only be
  // told from the module log. Output arguments must be absent too. A denied principal or an
  // unknown object answers with another code and is not covered here.
  static bool refused(const Answer& answer) {
    return answer.rc == CMPI_RC_ERR_FAILED && answer.events == std::vector<std::string>{"data uint32=1", "done"} &&
           answer.out.empty();
  }
  // Sends the bytes in order, since appendFile adds to the end of the file: 3000 bytes in chunks
  // of 1000 make three calls, and a last piece may be shorter. Empty input makes no call at all.
  // The chunk must not be 0, or the loop would never advance.
  static void appendChunks(const std::string& path, const std::vector<uint8_t>& bytes, size_t chunk) {
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      const std::vector<uint8_t> piece(bytes.begin() + static_cast<long>(at),
                                       bytes.begin() + static_cast<long>(std::min(bytes.size(), at + chunk)));
      // dataSize counts the bytes before encoding: a piece of 1000 bytes travels as 1336 Base64
      // characters with a dataSize of 1000.
      ok(call("appendFile", {{"fileName", broker->text(path)}, {"dataStream", broker->text(base64(piece))},
                             {"dataSize", number(CMPI_uint32, piece.size())}}),
         "appendFile");
    }
  }
};

// Follows two staged files from creation to removal: the first is appended to, read back and sent
// to a drive, the second is offered to the controller's flash, and one deleteFile takes both away.
// Each step uses the paths that createSequencedFiles returned, so the order cannot be changed.
TEST_F(KalvorinProvider, StagedChunksReachTheDriveAndTheFlashAndAreReadBackUntilDeleted) {
  Maintenance::startModuleLog();
  // The whole round runs under both ways of handing keys over, and the answers have to be the
  // same. The broker is shared with the other tests, so the mode is set back after the loop.
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    const Answer made = Maintenance::ok(Maintenance::call("createSequencedFiles", {{"fwFileNames", Maintenance::strings({"drive.bin", "fw01.ufi"})}}),
                           "createSequencedFiles");
    ASSERT_EQ(made.out.size(), 1u);
    const std::vector<std::string> staged = quoted(valueOf(made.out, "fileNames"));
    // Stops the test here, because both entries are indexed below.
    ASSERT_EQ(staged.size(), 2u);

    std::vector<uint8_t> microcode = flashtest::pattern(3000, 11);
    Maintenance::appendChunks(staged[0], microcode, 1000);
    EXPECT_EQ(fileText(Maintenance::hostPath(staged[0])), std::string(microcode.begin(), microcode.end()));

    const Answer read = Maintenance::ok(Maintenance::call("readFile", {{"fileName", broker->text(staged[0])}}), "readFile");
    // The file comes back as one text although it arrived in three. Since 1000 is not a multiple
    // of 3, each arriving text ended in padding, so texts merely strung together would not equal
    // this one.
    EXPECT_EQ(quoted(valueOf(read.out, "dataString")), std::vector<std::string>{base64(microcode)});
    EXPECT_EQ(valueOf(read.out, "dataSize"), "3000");
    const Answer fetched = Maintenance::ok(Maintenance::call("GetFile", {{"FileName", broker->text(staged[0])}}), "GetFile");
    EXPECT_EQ(valueOf(fetched.out, "FileSize"), "3000");

    // The drive takes the staged bytes in WRITE BUFFER packets.
    SimDrive& drive = simulator->controller(0).spec().drives.at(1);
    // The drive keeps its records between calls, so without this the second round would also find
    // the packets of the first.
    drive.model.downloads.clear();
    // Built from the drive's own bus and target, so the method addresses the same drive whose
    // records are read below.
    const std::string identifier = "0_" + std::to_string(drive.bus) + "_" + std::to_string(drive.target);
    Maintenance::ok(Maintenance::callOnDrive("upgradeSASDriveMicrocode", {{"pdiskIdentifiers", Maintenance::strings({identifier})},
                                         {"fwFilePath", broker->text(staged[0])},
                                         {"packetSize", number(CMPI_uint16, 1024)}, {"mode", number(CMPI_uint16, 7)}}),
       "upgradeSASDriveMicrocode");
    // 3000 bytes do not divide evenly into packets of 1024: two full ones leave 952 bytes. Joining
    // the packets in order shows that the short rest arrives too, without padding.
    std::vector<uint8_t> received;
    for (const SimFirmwareDownload& packet : drive.model.downloads)
      received.insert(received.end(), packet.bytes.begin(), packet.bytes.end());
    EXPECT_EQ(received, microcode);

    // A controller image the board does not take (the routine's 26 reaches the
    // client as a failure): its prepare is refused and nothing is written.
    flashtest::UfiSet set;
    set.images = {{1, flashtest::pattern(1000, 5)}};
    // Pieces of 999 bytes divide by 3, so apart from the last one they carry no Base64 padding,
    // unlike the pieces of 1000 above.
    Maintenance::appendChunks(staged[1], set.assemble(), 999);
    SimFlash& flash = simulator->controller(0).spec().firmware.flash;
    // The flag is both trigger and proof: it is expected to be cleared once the flash has refused
    // an image, so finding it still set means that the call failed earlier, for some other reason.
    flash.refuseImage = true;
    flash.commands.clear();
    EXPECT_TRUE(Maintenance::refused(Maintenance::call("InstallOrUpgradeFirmware", {{"fwImagesAbsPath", broker->text(staged[1])}})));
    EXPECT_FALSE(flash.refuseImage) << "the image never reached the board's prepare";
    // The command list was emptied just before the call, so the count speaks of this image alone.
    EXPECT_EQ(std::count(flash.commands.begin(), flash.commands.end(), 0x12033u), 0);
    // Cleared by hand as well, so that a failed expectation above does not leave the next image to
    // be refused.
    flash.refuseImage = false;

    // With isDirectory set, the path of one staged file is enough to remove the other as well,
    // which the two checks below show.
    Maintenance::ok(Maintenance::call("deleteFile", {{"fileName", broker->text(staged[0])}, {"isDirectory", number(CMPI_boolean, 1)}}),
       "deleteFile");
    EXPECT_FALSE(std::ifstream(Maintenance::hostPath(staged[0])).good());
    EXPECT_FALSE(std::ifstream(Maintenance::hostPath(staged[1])).good());
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);
}

// Paths a client may not use: each is refused, and neither the file system
// nor a controller sees anything.
TEST_F(KalvorinProvider, PathsOutsideTheStagingDirectoryTouchNothing) {
  // Nothing is ever appended to this file with success, so it has to read as empty at the end.
  const Answer made = Maintenance::ok(Maintenance::call("createSequencedFiles", {{"fwFileNames", Maintenance::strings({"image.bin"})}}), "create");
  const std::string staged = quoted(valueOf(made.out, "fileNames")).at(0);
  // The directory is taken from the answer, because the client does not choose it.
  const std::string directory = staged.substr(0, staged.rfind('/'));
  // The link lies inside the staging directory while its target lies outside, so a check that
  // compares only the start of the path would let it through.
  ASSERT_EQ(symlink(root->file("etc/passwd").c_str(), Maintenance::hostPath(directory + "/out").c_str()), 0);
  const std::string passwd = fileText(root->file("etc/passwd"));
  SimDrive& drive = simulator->controller(0).spec().drives.at(1);
  drive.model.downloads.clear();
  // Prepares and writes of the flash (its reads go on beside the calls).
  auto flashWrites = [] {
    size_t writes = 0;
    for (uint32_t command : simulator->controller(0).spec().firmware.flash.commands)
      writes += command == 0x12 || command == 0x1205A || command == 0x1206D || command == 0x12033 ? 1 : 0;
    return writes;
  };
  // The command list is not cleared here, so the count before the calls is kept and compared with
  // the count after them.
  const size_t flashCommands = flashWrites();

  // Absolute paths as the provider and as the host see them, a relative one, the link, the
  // directory itself, and a path that starts in the directory but leaves it: for a staged
  // /d/image.bin the last is /d/../image.bin.
  for (const std::string& path :
       {std::string("/etc/passwd"), root->file("etc/passwd"), std::string("../x"), directory + "/out", directory,
        directory + "/../" + staged.substr(staged.rfind('/') + 1)}) {
    SCOPED_TRACE(path);
    // Four Base64 characters without padding carry three bytes, which agrees with dataSize, so the
    // path is the only thing left to refuse.
    EXPECT_TRUE(Maintenance::refused(Maintenance::call("appendFile", {{"fileName", broker->text(path)}, {"dataStream", broker->text("YWJj")},
                                            {"dataSize", number(CMPI_uint32, 3)}})));
    EXPECT_TRUE(Maintenance::refused(Maintenance::call("readFile", {{"fileName", broker->text(path)}})));
    EXPECT_TRUE(Maintenance::refused(Maintenance::call("GetFile", {{"FileName", broker->text(path)}})));
    EXPECT_TRUE(Maintenance::refused(Maintenance::call("deleteFile", {{"fileName", broker->text(path)}, {"isDirectory", number(CMPI_boolean, 0)}})));
    EXPECT_TRUE(Maintenance::refused(Maintenance::call("InstallOrUpgradeFirmware", {{"fwImagesAbsPath", broker->text(path)}})));
    EXPECT_TRUE(Maintenance::refused(Maintenance::callOnDrive("upgradeSASDriveMicrocode",
                             {{"pdiskIdentifiers", Maintenance::strings({"0_0_1"})}, {"fwFilePath", broker->text(path)},
                              {"packetSize", number(CMPI_uint16, 512)}, {"mode", number(CMPI_uint16, 7)}})));
  }
  // The same rule holds for the name at creation: a name with a step to the parent directory gets
  // no file.
  EXPECT_TRUE(Maintenance::refused(Maintenance::call("createSequencedFiles", {{"fwFileNames", Maintenance::strings({"../escape"})}})));
  EXPECT_EQ(fileText(root->file("etc/passwd")), passwd);
  EXPECT_FALSE(std::ifstream(root->file("tmp/escape")).good());
  EXPECT_EQ(fileText(Maintenance::hostPath(staged)), "");
  EXPECT_TRUE(drive.model.downloads.empty());
  EXPECT_EQ(flashWrites(), flashCommands);

  // Another principal is refused before anything is made.
  const Answer denied = Maintenance::call("createFile", {}, "oper");
  // Access is denied with a code of its own and not with the method's failure, which is why
  // refused() is not used here.
  EXPECT_EQ(denied.rc, CMPI_RC_ERR_ACCESS_DENIED);
  EXPECT_TRUE(denied.out.empty());
  EXPECT_EQ(fileText(Maintenance::hostPath(staged)), "");
}

// Helpers over the drives and the flash of controller 0.
struct FirmwareImages : KalvorinProvider {
  // Every download packet every drive and enclosure processor took, and the
  // flash's prepares and writes.
  struct DeviceRecords {
    // One entry for each drive, then for each packet, then its bytes. Packet borders are kept, so
    // the same bytes split in another way compare as different.
    std::vector<std::vector<std::vector<uint8_t>>> downloads;
    size_t flashWrites = 0;
    bool operator==(const DeviceRecords& other) const {
      return downloads == other.downloads && flashWrites == other.flashWrites;
    }
  };
  // Takes a copy and clears nothing, so a test can compare the state before and after a call. A
  // drive without downloads still gets an empty entry, which keeps the position in the list equal
  // to that of the drive.
  static DeviceRecords records() {
    DeviceRecords records;
    SimControllerSpec& spec = simulator->controller(0).spec();
    for (const SimDrive& drive : spec.drives) {
      records.downloads.emplace_back();
      for (const SimFirmwareDownload& packet : drive.model.downloads) records.downloads.back().push_back(packet.bytes);
    }
    for (uint32_t command : spec.firmware.flash.commands)
      records.flashWrites += command == 0x12 || command == 0x1205A || command == 0x1206D || command == 0x12033 ? 1 : 0;
    return records;
  }
  // A SAS disk drive of the scenario. (Its serial ATA drive is reported as
  // one of SAS, so the SATA download is shown with the gateway's routines
  // over a controller that reports it as SATA.)
  static SimDrive& sasDrive() { return simulator->controller(0).spec().drives.at(0); }
  // Neither checks the answer nor clears the drive's records: the caller does both, since some
  // callers expect success and others a refusal.
  static Answer flashSasMicrocode(const std::string& path) {
    const SimDrive& drive = sasDrive();
    const std::string identifier = "0_" + std::to_string(drive.bus) + "_" + std::to_string(drive.target);
    return Maintenance::callOnDrive("upgradeSASDriveMicrocode",
                                    {{"pdiskIdentifiers", Maintenance::strings({identifier})},
                                     {"fwFilePath", broker->text(path)},
                                     {"packetSize", number(CMPI_uint16, 1024)},
                                     {"mode", number(CMPI_uint16, 7)}});
  }
  // Joins all packets recorded since the last clear, so the result compares with the file whatever
  // the packet size.
  static std::vector<uint8_t> received(const SimDrive& drive) {
    std::vector<uint8_t> bytes;
    for (const SimFirmwareDownload& packet : drive.model.downloads)
      bytes.insert(bytes.end(), packet.bytes.begin(), packet.bytes.end());
    return bytes;
  }
};

// A client stages a microcode file in two appends with a flash between:
// each flash sends the file as it is then (nothing in a SAS image tells
// that it is cut off).
TEST_F(KalvorinProvider, EachFlashSendsTheStagedFileAsItIsAtTheCall) {
  const Answer made = Maintenance::ok(
      Maintenance::call("createSequencedFiles", {{"fwFileNames", Maintenance::strings({"sas.bin"})}}),
      "createSequencedFiles");
  const std::string path = quoted(valueOf(made.out, "fileNames")).at(0);
  SimDrive& drive = FirmwareImages::sasDrive();
  const std::vector<uint8_t> whole = flashtest::pattern(3000, 12);
  // The first 1000 bytes go out in one append, the other 2000 in two.
  const std::vector<uint8_t> first(whole.begin(), whole.begin() + 1000), rest(whole.begin() + 1000, whole.end());
  drive.model.downloads.clear();
  Maintenance::appendChunks(path, first, 1000);
  Maintenance::ok(FirmwareImages::flashSasMicrocode(path), "first flash");
  EXPECT_EQ(FirmwareImages::received(drive), first);
  // Without this, the second check would see the 1000 bytes of the first flash in front of the
  // 3000 of the second.
  drive.model.downloads.clear();
  Maintenance::appendChunks(path, rest, 1000);
  Maintenance::ok(FirmwareImages::flashSasMicrocode(path), "second flash");
  // The second flash starts again from the beginning of the file and does not send just the newly
  // appended part.
  EXPECT_EQ(FirmwareImages::received(drive), whole);
}

// Cut-off and damaged images, as far as each format can tell: refused with
// the method's failure, and no drive, enclosure processor or flash sees a
// byte of them.
TEST_F(KalvorinProvider, CutOffAndDamagedImagesAreRefusedBeforeAnyDevice) {
  flashtest::UfiSet set;
  set.images = {{1, flashtest::pattern(2000, 5)}};
  const std::vector<uint8_t> ufi = set.assemble();
  // Works on a copy, so each case differs from the good image in one byte only. XOR with a value
  // other than 0 changes the byte whatever it was.
  auto damaged = [&](size_t at) {
    std::vector<uint8_t> bytes = ufi;
    bytes[at] ^= 0x5A;
    return bytes;
  };
  enum class Method { Controller, Sas, Expander };
  struct Case {
    const char* what;
    Method method;
    std::vector<uint8_t> bytes;
  };
  // The offsets count from the start of the assembled file and depend on the layout that UfiSet
  // writes, so a change there means checking them again. The image data alone is 2000 bytes, so a
  // file cut at 1500 cannot hold it.
  const Case cases[] = {
      {"controller image cut in its data", Method::Controller, std::vector<uint8_t>(ufi.begin(), ufi.begin() + 1500)},
      {"controller image cut in its table", Method::Controller, std::vector<uint8_t>(ufi.begin(), ufi.begin() + 80)},
      {"controller image with a changed data byte", Method::Controller, damaged(ufi.size() - 7)},
      {"controller image with a damaged signature", Method::Controller, damaged(3)},
      {"controller image with a wrong total length", Method::Controller, damaged(56)},
      {"controller image with trailing bytes", Method::Controller, [&] {
         std::vector<uint8_t> bytes = ufi;
         bytes.push_back(0);
         return bytes;
       }()},
      {"empty controller image", Method::Controller, {}},
      {"empty SAS microcode", Method::Sas, {}},
      {"empty expander image", Method::Expander, {}},
  };
  // Taken once for all cases. A byte that reaches a device in one case therefore also fails the
  // cases after it, and the first failing case is the one to look at.
  const FirmwareImages::DeviceRecords before = FirmwareImages::records();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // appendFile only ever adds, so each case asks for its file again instead of writing behind
    // the bytes of the case before.
    const Answer made = Maintenance::ok(
        Maintenance::call("createSequencedFiles", {{"fwFileNames", Maintenance::strings({"fw01.ufi"})}}), "create");
    const std::string path = quoted(valueOf(made.out, "fileNames")).at(0);
    // The empty cases append nothing, so the method meets the file just as createSequencedFiles
    // made it.
    if (!c.bytes.empty()) Maintenance::appendChunks(path, c.bytes, 4096);
    Answer answer;
    switch (c.method) {
      case Method::Controller:
        answer = Maintenance::call("InstallOrUpgradeFirmware", {{"fwImagesAbsPath", broker->text(path)}});
        break;
      case Method::Sas:
        answer = FirmwareImages::flashSasMicrocode(path);
        break;
      case Method::Expander:
        // This method belongs to the enclosure's chassis and not to the controller or a drive, so
        // the object path is built here.
        answer = invoke(broker->newPath(kNs, "QEL_EnclosureChassis", {{"CreationClassName", broker->text("QEL_Enclosure")},
                                                                      {"Tag", broker->text("0_0_14")}}),
                        "flashExpanderImage",
                        broker->newArgs({{"expanderIdentifiers", broker->text("0_0_14")},
                                         {"flashExpanderImage", broker->text(path)},
                                         {"packetSize", number(CMPI_uint32, 1024)},
                                         {"TYPE", number(CMPI_uint16, 2)},
                                         {"mode", number(CMPI_uint16, 7)}}));
        break;
    }
    EXPECT_TRUE(Maintenance::refused(answer)) << ::testing::PrintToString(answer.events);
    EXPECT_TRUE(FirmwareImages::records() == before);
  }
}

// Tries the right pair, a wrong password, a missing one and pairs with a NUL inside against the
// shadow file written at the start. The log is emptied only once, so the search at the end covers
// all of these calls.
TEST_F(KalvorinProvider, TheUserCheckMatchesOnlyTheRightPasswordAndNeverLogsIt) {
  Maintenance::startModuleLog();
  Maintenance::writeShadow();
  Maintenance::ok(Maintenance::callOnService("VerifyUser", {{"Username", Maintenance::characters("root")}, {"Password", Maintenance::characters(kPassword)}}), "VerifyUser");
  EXPECT_TRUE(Maintenance::refused(Maintenance::callOnService("VerifyUser", {{"Username", Maintenance::characters("root")}, {"Password", Maintenance::characters("wrong")}})));
  EXPECT_TRUE(Maintenance::refused(Maintenance::callOnService("VerifyUser", {{"Username", Maintenance::characters("root")}})));
  // The whole arrays count: a NUL inside either is refused.
  using namespace std::string_literals;
  // Code that stopped at the first NUL would see root with the right password in both pairs and
  // let them pass. The s suffix matters: a plain literal would itself end at the NUL, and the pair
  // would be an ordinary correct one.
  for (const auto& pair : {std::make_pair("root\0admin"s, std::string(kPassword)),
                           std::make_pair("root"s, kPassword + "\0wrong"s)}) {
    EXPECT_TRUE(Maintenance::refused(Maintenance::callOnService(
        "VerifyUser", {{"Username", Maintenance::characters(pair.first)}, {"Password", Maintenance::characters(pair.second)}})));
  }
  EXPECT_EQ(moduleLog().find("orchid"), std::string::npos);
}

// The host system runs the same check on the host's password database:
// the right pair answers 0; a wrong pair is the class's 2 and a missing or
// empty password its 4, each of which the adapter turns into a failed
// request whose log line keeps the class's value. The password is never
// logged.
TEST_F(KalvorinProvider, TheHostSystemChecksAUserAgainstThePasswordDatabase) {
  Maintenance::startModuleLog();
  Maintenance::writeShadow();
  // The host's name is a key of the object path and differs between machines, so it is read from
  // the enumerated instance.
  const std::vector<std::string> hosts = enumerated(kNs, "QEL_HostComputerSystem");
  ASSERT_EQ(hosts.size(), 1u);
  std::smatch name;
  // The brace or comma in front keeps the pattern from matching inside a longer property name that
  // ends in Name, such as CreationClassName.
  ASSERT_TRUE(std::regex_search(hosts[0], name, std::regex("[{,]Name:string=\"([^\"]*)\"")));
  CMPIObjectPath* system = broker->newPath(
      kNs, "QEL_HostComputerSystem",
      {{"CreationClassName", broker->text("QEL_HostComputerSystem")}, {"Name", broker->text(name[1])}});
  struct Case {
    const char* password;  // nullptr: no "Password" argument
    // nullptr stands for a call that has to succeed and log no error line.
    const char* adapterLine;
  };
  // The wrong password is the right one without its last character, so a comparison that stops at
  // the shorter length would fail here. It also still holds the word that the log is searched for.
  for (const Case& c : {Case{kPassword, nullptr}, Case{"Qv7-orchid-Lam", "InvokeMethod returns error = 2"},
                        Case{"", "InvokeMethod returns error = 4"}, Case{nullptr, "InvokeMethod returns error = 4"}}) {
    SCOPED_TRACE(c.password == nullptr ? "(absent)" : c.password);
    // Emptied for each case: two cases expect the same line, and the second must not be satisfied
    // by the line of the first.
    Maintenance::startModuleLog();
    std::vector<std::pair<std::string, CMPIData>> in = {{"Username", Maintenance::characters("root")}};
    // An absent argument and an empty one are different requests, so the argument is added only
    // when the case has a password.
    if (c.password != nullptr) in.push_back({"Password", Maintenance::characters(c.password)});
    const Answer answer = invoke(system, "VerifyUser", broker->newArgs(in));
    const std::string log = moduleLog();
    if (c.adapterLine == nullptr) {
      Maintenance::ok(answer, "VerifyUser");
      EXPECT_EQ(log.find("InvokeMethod returns error"), std::string::npos) << log;
    } else {
      EXPECT_TRUE(Maintenance::refused(answer));
      EXPECT_NE(log.find(c.adapterLine), std::string::npos) << log;
    }
    // This line is expected in good and bad cases alike. It shows that the log was being written,
    // without which the missing password below would mean nothing.
    EXPECT_NE(log.find("invokeMethod :: Method VerifyUser ."), std::string::npos) << log;
    EXPECT_EQ(log.find("orchid"), std::string::npos) << log;
  }
  // Another user's name with root's password does not pass.
  const Answer other = invoke(system, "VerifyUser",
                              broker->newArgs({{"Username", Maintenance::characters("oper")},
                                               {"Password", Maintenance::characters(kPassword)}}));
  // The shadow file has an entry for root only, so there is nothing that this name could match.
  EXPECT_TRUE(Maintenance::refused(other));
}

// Asks for several log types in both key modes and compares the names of the output arguments,
// then asks for internal logs that the board does not give. The simulated logs are changed for
// this and put back at the end, since other tests share the controller.
TEST_F(KalvorinProvider, ControllerLogsComeAsTextsAndABoardWithoutLogExtractionSaysSo) {
  Maintenance::startModuleLog();
  struct Case {
    uint16_t type;
    std::vector<std::string> names;
  };
  // The order counts too, because the names are compared as a list.
  const std::vector<std::string> both = {"LogXMLBuffer", "LogXMLSize", "LogCSVBuffer", "LogCSVSize", "RezStat"};
  // The drive error table in its older form, with one entry.
  SimLogs& logs = simulator->controller(0).spec().firmware.logs;
  logs.drives.newErrorTable = false;
  logs.drives.oldErrorEntries = {std::vector<uint8_t>(12, 1)};
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    // Types 0 and 9 answer with XML and CSV, each as a text and its size, while type 11 has no CSV
    // pair.
    for (const Case& c : {Case{0, both}, Case{9, both}, Case{11, {"LogXMLBuffer", "LogXMLSize", "RezStat"}}}) {
      const Answer answer = Maintenance::ok(Maintenance::call("GetAdvanceStat", {{"LogType", number(CMPI_uint16, c.type)}}), "GetAdvanceStat");
      EXPECT_EQ(namesOf(answer.out), c.names) << c.type;
    }
    // The names alone do not show that the text has content, so type 11 is asked again and its XML
    // searched.
    EXPECT_NE(valueOf(Maintenance::call("GetAdvanceStat", {{"LogType", number(CMPI_uint16, 11)}}).out, "LogXMLBuffer")
                  .find("SmartStats"),
              std::string::npos);
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);

  // This board does not extract its internal logs: refused, with the
  // wrapper's line, and nothing appended (the files themselves come as names,
  // sizes and Base64 texts from a board that does: LogRoutinesTest).
  logs.internalLogs[0] = SimInternalLog{3, 0, "trace", {1, 2, 3}, false};
  EXPECT_TRUE(Maintenance::refused(Maintenance::call("GetControllerBaseCodeLog", {})));
  EXPECT_NE(moduleLog().find("RezifGetControllerBaseCodeLogs Getting Internal logs NOT supported"),
            std::string::npos);
  // Puts back the state that the test changed above.
  logs.internalLogs.clear();
  logs.drives.newErrorTable = true;
  logs.drives.oldErrorEntries.clear();
}

// Enumerates the service through the provider's own function table to check its properties, then
// calls its methods in both key modes. The shadow file written first is what lets the last
// VerifyUser succeed.
TEST_F(KalvorinProvider, TheClientServiceNamesTheHostAndAnswersItsMethods) {
  Maintenance::writeShadow();
  broker->addClassKeys("QEL_ClientService", {"SystemName", "Name", "CreationClassName", "SystemCreationClassName"});
  CMPIObjectPath* path = broker->newPath(kNs, "QEL_ClientService");
  SimResult* result = broker->newResult();
  const CMPIStatus status =
      mis.instance->ft->enumerateInstances(mis.instance, broker->newContext("root"), &result->face, path, nullptr);
  ASSERT_EQ(status.rc, CMPI_RC_OK);
  const std::vector<std::string> instances = result->ofKind("instance");
  ASSERT_EQ(instances.size(), 1u) << ::testing::PrintToString(result->events);
  // Entries that end in the equals sign check only that the property is present, since the host's
  // name differs between machines. The others fix the value as well.
  for (const char* property : {"SystemName:string=", "Name:string=\"QEL_ClientService\"",
                               "CreationClassName:string=\"QEL_ClientService\"",
                               "SystemCreationClassName:string=\"QEL_ControllerComputerSystem\"", "HostName:string=",
                               "IPAddress:string=\"\""}) {
    EXPECT_NE(instances[0].find(property), std::string::npos) << property << "\n" << instances[0];
  }
  broker->endCall();

  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    CMPIObjectPath* service = clientServicePath();
    const Answer role = invoke(service, "IsUserRoleAdmin", broker->newArgs());
    EXPECT_EQ(role.events, (std::vector<std::string>{"data uint32=0", "done"}));
    // Texts come out of valueOf with their quotes, so these belong to the expected value. Numbers
    // such as dataSize come without them.
    EXPECT_EQ(valueOf(role.out, "Role"), "\"Administrator\"");
    // The call without a password comes first, so the accepted pair after it also shows that a
    // refusal does not block the service.
    EXPECT_TRUE(Maintenance::refused(invoke(service, "VerifyUser", broker->newArgs({{"Username", Maintenance::characters("root")}}))));
    const Answer verified = invoke(service, "VerifyUser", broker->newArgs({{"Username", Maintenance::characters("root")},
                                                                           {"Password", Maintenance::characters(kPassword)}}));
    EXPECT_EQ(verified.events, (std::vector<std::string>{"data uint32=0", "done"}));
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);
}

}  // namespace
}  // namespace kalvorintest
