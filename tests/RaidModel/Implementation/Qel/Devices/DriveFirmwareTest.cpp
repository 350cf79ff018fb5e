// Drive firmware download through the drive's pass-through: WRITE BUFFER
// packets to a SAS drive, DOWNLOAD MICROCODE packets to a SATA drive, the
// retries and waits of a run, the image file and its refusals, and the
// IDENTIFY words.

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"
#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/SystemClock.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "sim/drives/SimFirmwareDownload.h"

namespace qeltest {
namespace {

// Makes a repeatable pattern in which neighbouring 256-byte stretches differ. Stepping by 13 alone
// would repeat every 256 bytes, so i / 256 shifts each stretch by one. With seed 3, byte 0 is 3,
// byte 256 is 4 and byte 4096 is 19, so a packet cut at the wrong offset shows up in the
// comparison.
std::vector<uint8_t> imageBytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13 + i / 256);
  return bytes;
}

// The range is not checked: at + length must not exceed the size of bytes.
std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t at, size_t length) {
  return std::vector<uint8_t>(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
}

// Gives each test one SAS drive, an images directory below the test's root and access to what the
// simulated drive received. Tests for SATA switch the drive over with makeSata before downloading.
class DriveFirmwareTest : public QelDeviceTest {
 protected:
  DriveFirmwareTest() {
    ::mkdir(root_.file("images").c_str(), 0755);
    // The interface type is set right after the drive is made, because both download methods
    // refuse a drive of another type before they send anything.
    drive_ = drive(scsi_, DeviceRecord());
    drive_->setInterfaceType(CHANNEL_TYPE_SAS);
  }
  // Writes the image under the test's root; the path the library is given.
  std::string image(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so the file is written and closed when this statement ends and
    // the library then reads the complete image. An existing file of the same name is replaced.
    std::ofstream(root_.file("images/" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return "/images/" + name;
  }
  // A file of the size with no bytes written (a hole).
  std::string sparseImage(const std::string& name, off_t size) {
    image(name, {});
    // Extending the empty file by truncate gives it the full size without writing megabytes, which
    // the tests of the offset limits need.
    EXPECT_EQ(0, ::truncate(root_.file("images/" + name).c_str(), size));
    return "/images/" + name;
  }
  // The simulated drive and the library's drive object each hold the interface, and the two have
  // to agree. Nothing switches them back, so later steps of the same test stay on SATA.
  void makeSata() {
    model().sata = true;
    drive_->setInterfaceType(CHANNEL_TYPE_SATA);
  }
  // The list grows over all runs of a test, so a test that counts the packets of one run clears it
  // first.
  std::vector<SimFirmwareDownload>& downloads() { return model().downloads; }

  QelHardDrive* drive_ = nullptr;
};

// 10000 bytes in packets of 4096 make two full packets and a last one of 1808, which is sent at
// its real length without padding. Offsets and lengths are counted in bytes here.
TEST_F(DriveFirmwareTest, SasImageGoesInWriteBuffersOfExactlyEachPiece) {
  const std::vector<uint8_t> bytes = imageBytes(10000, 3);
  Ret ret = drive_->upgradeSASDriveFirmware(image("sas.bin", bytes).c_str(), 4096, 7);
  ASSERT_EQ(ret.getReturn(), 0);
  ASSERT_EQ(downloads().size(), 3u);
  const uint32_t offsets[] = {0, 4096, 8192}, lengths[] = {4096, 4096, 1808};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const SimFirmwareDownload& d = downloads()[i];
    EXPECT_FALSE(d.ata);
    EXPECT_EQ(d.mode, 7);
    EXPECT_EQ(d.bufferId, 0);
    EXPECT_EQ(d.offset, offsets[i]);
    EXPECT_EQ(d.length, lengths[i]);
    EXPECT_EQ(d.bytes, slice(bytes, offsets[i], lengths[i]));
  }
}

// For SATA the offset and length are counted in 512-byte blocks. The 2560 bytes go as 2048 bytes,
// which is 4 blocks at block 0, and then 512 bytes, which is 1 block at block 4.
TEST_F(DriveFirmwareTest, SataImageGoesInWholeBlocksWithBlockOffsets) {
  makeSata();
  const std::vector<uint8_t> bytes = imageBytes(5 * 512, 9);
  Ret ret = drive_->upgradeSATADriveFirmware(image("sata.bin", bytes).c_str(), 2048, 3);
  ASSERT_EQ(ret.getReturn(), 0);
  ASSERT_EQ(downloads().size(), 2u);
  EXPECT_TRUE(downloads()[0].ata);
  EXPECT_EQ(downloads()[0].mode, 3);
  EXPECT_EQ(downloads()[0].offset, 0u);
  EXPECT_EQ(downloads()[0].length, 4u);
  EXPECT_EQ(downloads()[0].bytes, slice(bytes, 0, 2048));
  EXPECT_EQ(downloads()[1].offset, 4u);
  EXPECT_EQ(downloads()[1].length, 1u);
  EXPECT_EQ(downloads()[1].bytes, slice(bytes, 2048, 512));
}

// The command bytes each packet's loop sets are traced: the offset of every
// WRITE BUFFER and the length of a shorter last one; the LBA of every
// DOWNLOAD MICROCODE and the count of a shorter last one.
TEST_F(DriveFirmwareTest, TheCommandBytesOfEachPacketAreTraced) {
  // Traced values are hexadecimal. For SAS, bytes 3 to 5 hold the offset and 6 to 8 the length,
  // high byte first: 5000 - 4096 = 904 is 0x388, and offset 4096 is 0x1000. For SATA, bytes 6 and
  // 7 hold the block offset and 4 and 5 the count, low byte first: the second packet has 1 block
  // at block 2. The shorter length is set before the last packet's offset.
  struct Case {
    const char* what;
    bool sata;
    size_t imageSize;
    unsigned long packetSize;
    std::vector<std::string> lines;
  } cases[] = {
      {"SAS", false, 5000, 4096,
       {"[3] = 0", "[4] = 0", "[5] = 0", "[6] = 0", "[7] = 3", "[8] = 88", "[3] = 0", "[4] = 10", "[5] = 0"}},
      {"SATA", true, 3 * 512, 1024, {"[6] = 0", "[7] = 0", "[4] = 1", "[5] = 0", "[6] = 2", "[7] = 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.sata) makeSata();
    // Emptying the trace file first means that only the lines of this case are collected below.
    std::ofstream(root_.file("var/log/qeltrace.txt"), std::ios::trunc).flush();
    const std::string path = image(std::string(c.what) + ".bin", imageBytes(c.imageSize, 1));
    const Ret ret = c.sata ? drive_->upgradeSATADriveFirmware(path.c_str(), c.packetSize, 3)
                           : drive_->upgradeSASDriveFirmware(path.c_str(), c.packetSize, 7);
    ASSERT_EQ(ret.getReturn(), 0);
    std::vector<std::string> traced;
    const std::string trace = fileText(root_.file("var/log/qeltrace.txt"));
    const std::string mark = "Value of scsi.scsiCmd";
    // Collects what follows the mark up to the end of its line, in file order, so a line ending in
    // scsiCmd[7] = 3 gives "[7] = 3".
    for (size_t at = trace.find(mark); at != std::string::npos; at = trace.find(mark, at + 1)) {
      traced.push_back(trace.substr(at + mark.size(), trace.find('\n', at) - at - mark.size()));
    }
    EXPECT_EQ(c.lines, traced) << trace;
    ::unlink(root_.file("var/log/qeltrace.txt").c_str());
  }
}

// Each refusal must come before the first download packet. A file that cannot be read gives -5
// with an API status, an empty file -3, and a size that does not fit the command -2.
TEST_F(DriveFirmwareTest, ImagesAndPacketSizesThatCannotBeSentAreRefusedBeforeSending) {
  struct Case {
    const char* what;
    bool sata;
    // Called inside the loop, so each file is made just before its own case runs.
    std::function<std::string()> file;
    unsigned long packetSize;
    int code;
    int apiCode;
  };
  // The two large images are one step over their limits. With 65536-byte packets the last byte of
  // the SAS image would start at offset 16777216, which needs 25 bits. The SATA image has 65537
  // blocks, so its last one would start at block 65536, which needs 17 bits.
  const Case cases[] = {
      {"missing file", false, [] { return std::string("/images/none.bin"); }, 4096, -5,
       static_cast<int>(REZ_STS_IMAGE_FILE_MISSING)},
      {"directory", false, [] { return std::string("/images"); }, 4096, -5,
       static_cast<int>(REZ_STS_IMAGE_FILE_MISSING)},
      {"empty file", false, [&] { return image("empty.bin", {}); }, 4096, -3, 0},
      {"packet size 0", false, [&] { return image("a.bin", imageBytes(100, 1)); }, 0, -2, 0},
      {"past the 24-bit offset", false, [&] { return sparseImage("big.bin", (16 << 20) + 1); }, 65536, -2, 0},
      {"SATA packet under a block", true, [&] { return image("b.bin", imageBytes(1024, 1)); }, 511, -2, 0},
      {"SATA image of a part block", true, [&] { return image("c.bin", imageBytes(1000, 1)); }, 512, -2, 0},
      {"SATA image under a block", true, [&] { return image("d.bin", imageBytes(300, 1)); }, 512, -2, 0},
      {"SATA past the 16-bit block offset", true, [&] { return sparseImage("e.bin", (32 << 20) + 512); }, 65536,
       -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QelHardDrive* d = drive(scsi_, DeviceRecord());
    d->setInterfaceType(c.sata ? CHANNEL_TYPE_SATA : CHANNEL_TYPE_SAS);
    model().sata = c.sata;
    sim_.scsi().log.clear();
    const std::string path = c.file();
    Ret ret = c.sata ? d->upgradeSATADriveFirmware(path.c_str(), c.packetSize, 3)
                     : d->upgradeSASDriveFirmware(path.c_str(), c.packetSize, 7);
    EXPECT_EQ(ret.getReturn(), c.code);
    EXPECT_EQ(ret.getAPIReturn(), c.apiCode);
    EXPECT_TRUE(downloads().empty());
    // The only command allowed through is IDENTIFY DEVICE, 0xEC. Inside an ATA pass-through,
    // opcode 0xA1, the ATA command is byte 9; for other packets byte 0 is compared, so a WRITE
    // BUFFER would fail here.
    for (const SimScsiRecord& r : sim_.scsi().log) EXPECT_EQ(r.cdb.at(0) == 0xA1 ? r.cdb.at(9) : r.cdb.at(0), 0xEC);
  }
  EXPECT_NE(errorLog().find("*** REZ API Error: QelHardDrive::readDriveFirmwareFile() rezStatus=591 ***"),
            std::string::npos);
}

// The refusal carries the drive's actual interface type as the signed value: 4 for the SAS drive
// asked for a SATA download, 1 for the SATA drive asked for a SAS one.
TEST_F(DriveFirmwareTest, DownloadOfTheOtherInterfaceIsNotSupported) {
  const std::string path = image("x.bin", imageBytes(1024, 1));
  Ret sata = drive_->upgradeSATADriveFirmware(path.c_str(), 512, 3);
  EXPECT_EQ(sata.getReturn(), -1);
  EXPECT_EQ(sata.getSignedReturn(), 4);
  const std::string log = errorLog();
  EXPECT_NE(log.find("*** Not Supported: Hard drive is not SATA, value=0 ***"), std::string::npos);
  EXPECT_NE(log.find("*** Not Supported: Hard drive is not SATA, value=4 ***"), std::string::npos);
  makeSata();
  Ret sas = drive_->upgradeSASDriveFirmware(path.c_str(), 512, 7);
  EXPECT_EQ(sas.getReturn(), -1);
  EXPECT_EQ(sas.getSignedReturn(), 1);
  EXPECT_TRUE(downloads().empty());
}

// The scripted answers of the controller for the first commands of a run
// of three packets; the drive answers the rest itself.
TEST_F(DriveFirmwareTest, NotReadyAndUnacknowledgedPacketsShareTheRetriesOfTheRun) {
  const SimScsiOutcome taken = simRequestStatusOutcome(1);
  const SimScsiOutcome notReady = simNotReadyOutcome();
  const SimScsiOutcome unacknowledged = simRequestStatusOutcome(10);
  SimScsiOutcome illegal = notReady;
  // Byte 2 of fixed-format sense data holds the sense key. Changing it to 5, ILLEGAL REQUEST,
  // turns the retryable answer into a final refusal.
  illegal.sense[2] = 5;
  struct Case {
    const char* what;
    std::vector<SimScsiOutcome> script;
    int code;
    size_t takenByDrive;  // packets the drive itself took
  };
  // A run has two retries in all, shared by its packets and by both kinds of failure. In the
  // three-packet case packets 1 and 2 each use one retry, so the first failure of packet 3 ends
  // the run with 6; a count per packet would have let it succeed. The last two cases stop at their
  // first answer. Scripted answers take the drive's place, so it records only packets sent after
  // the script has run out.
  const Case cases[] = {
      {"not ready twice on one packet", {notReady, notReady}, 0, 3},
      {"not ready three times on one packet", {notReady, notReady, notReady}, 6, 0},
      {"not ready on three packets", {notReady, taken, notReady, taken, notReady}, 6, 0},
      {"unacknowledged twice", {unacknowledged, unacknowledged}, 0, 3},
      {"unacknowledged three times", {unacknowledged, unacknowledged, unacknowledged}, 6, 0},
      {"not ready then unacknowledged twice", {notReady, unacknowledged, unacknowledged}, 6, 0},
      {"refused by the drive", {illegal}, 6, 0},
      {"other request status", {simRequestStatusOutcome(0x20)}, 6, 0},
  };
  const std::string path = image("r.bin", imageBytes(10000, 5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QelHardDrive* d = drive(scsi_, DeviceRecord());
    d->setInterfaceType(CHANNEL_TYPE_SAS);
    downloads().clear();
    model().outcomes.assign(c.script.begin(), c.script.end());
    Ret ret = d->upgradeSASDriveFirmware(path.c_str(), 4096, 7);
    EXPECT_EQ(ret.getReturn(), c.code);
    // An empty script shows that the run made at least as many attempts as there were scripted
    // answers and did not give up early.
    EXPECT_TRUE(model().outcomes.empty());
    EXPECT_EQ(downloads().size(), c.takenByDrive);
  }
}

// A drive whose controller answers its first download packets as busy
// (API status 10); the simulated controller has no such answer.
class BusyControllerDrive : public QelHardDrive {
 public:
  using QelHardDrive::QelHardDrive;
  // Counts down with each busy answer; at 0 the download packets go through to the simulated
  // drive.
  int busyAnswers = 0;
  Ret scsiPassThruCommand(SCSICommand& command) override {
    // Byte 9 of the ATA pass-through is the ATA command, and 0x92 is DOWNLOAD MICROCODE. Other
    // commands, such as IDENTIFY, are passed on and use up no busy answer.
    const bool download = command.cdb.getByte(0) == 0xA1 && command.cdb.getByte(9) == 0x92;
    if (!download || busyAnswers == 0) return QelHardDrive::scsiPassThruCommand(command);
    --busyAnswers;
    Ret busy(6);
    busy.setAPIReturn(10);
    return busy;
  }
};

// Counts the 10-second sleeps it is asked for; the controller's own
// threads sleep on the same clock meanwhile.
class SleepCountingClock : public ManualClock {
 public:
  // Atomic because the controller's threads call sleepMs on the same object while the test reads
  // the count.
  std::atomic<int> tenSecondSleeps{0};
  void sleepMs(uint64_t ms) override {
    // Only sleeps of exactly 10000 ms are counted, which keeps sleeps of other lengths on this
    // clock out of the result.
    if (ms == 10000) ++tenSecondSleeps;
    ManualClock::sleepMs(ms);
  }
};

TEST_F(DriveFirmwareTest, BusyControllerIsWaitedForTwiceOnTheClock) {
  makeSata();
  const std::string path = image("w.bin", imageBytes(1024, 2));
  struct Case {
    int busyAnswers;
    int code;
  };
  // Two busy answers cost two waits and the third attempt goes through. With three, the run also
  // waits twice and then gives up with 6, which is why the same number of sleeps is expected in
  // both cases.
  for (const Case& c : {Case{2, 0}, Case{3, 6}}) {
    SCOPED_TRACE(c.busyAnswers);
    auto* d = new BusyControllerDrive(adapter_.get(), scsi_, 0, 0);
    scsi_->addChild(d);
    const DeviceRecord record;
    // The subclass cannot come from the fixture's drive helper, so it is added to the channel and
    // given its attachment by hand.
    new QelPhysicalDeviceAttach(scsi_, d, &record.info, nullptr);
    d->setInterfaceType(CHANNEL_TYPE_SATA);
    d->busyAnswers = c.busyAnswers;
    downloads().clear();
    // The controller's threads may still be inside a sleep on this clock
    // after it is switched back, so it outlives the test.
    static SleepCountingClock clock;
    // The clock is static and keeps its count from the previous case, so it is reset here.
    clock.tenSecondSleeps = 0;
    setSystemClock(&clock);
    Ret ret = d->upgradeSATADriveFirmware(path.c_str(), 1024, 3);
    // The fixture's clock is put back before the checks, whatever their outcome.
    setSystemClock(&clock_);
    EXPECT_EQ(ret.getReturn(), c.code);
    EXPECT_EQ(ret.getAPIReturn(), c.code == 0 ? 0 : 10);
    EXPECT_EQ(clock.tenSecondSleeps.load(), 2);
    EXPECT_EQ(downloads().size(), c.code == 0 ? 1u : 0u);
  }
}

// Every download sends the file as it is at the call: replaced in place,
// grown, or another file; a cut-off SATA image once refused is sent whole
// when completed.
TEST_F(DriveFirmwareTest, EachDownloadSendsTheFileAsItIsAtTheCall) {
  // Each image fits into one packet of 1024 bytes, so one download stands for one file. The first
  // two have the same size and differ only in content, so an image kept because its size had not
  // changed would be noticed.
  const std::vector<uint8_t> first = imageBytes(600, 1), second = imageBytes(600, 2), third = imageBytes(700, 3);
  const std::string path = image("one.bin", first);
  ASSERT_EQ(drive_->upgradeSASDriveFirmware(path.c_str(), 1024, 7).getReturn(), 0);
  image("one.bin", second);
  ASSERT_EQ(drive_->upgradeSASDriveFirmware(path.c_str(), 1024, 7).getReturn(), 0);
  ASSERT_EQ(drive_->upgradeSASDriveFirmware(image("two.bin", third).c_str(), 1024, 7).getReturn(), 0);
  ASSERT_EQ(downloads().size(), 3u);
  EXPECT_EQ(downloads()[0].bytes, first);
  EXPECT_EQ(downloads()[1].bytes, second);
  EXPECT_EQ(downloads()[2].bytes, third);
  // A file that cannot be read leaves no image behind.
  EXPECT_EQ(drive_->upgradeSASDriveFirmware("/images/gone.bin", 1024, 7).getReturn(), -5);
  // The buffer held the third image before this call, so size 0 shows that a failed read empties
  // it.
  EXPECT_EQ(drive_->getImageBuffer()->Size(), 0u);

  makeSata();
  downloads().clear();
  const std::vector<uint8_t> whole = imageBytes(3072, 4);
  // 1000 bytes are one block and 488 bytes over, so the image is refused with -2 although its path
  // is valid.
  const std::string sata = image("sata.bin", slice(whole, 0, 1000));
  EXPECT_EQ(drive_->upgradeSATADriveFirmware(sata.c_str(), 1024, 3).getReturn(), -2);
  EXPECT_TRUE(downloads().empty());
  image("sata.bin", whole);
  ASSERT_EQ(drive_->upgradeSATADriveFirmware(sata.c_str(), 1024, 3).getReturn(), 0);
  std::vector<uint8_t> sent;
  // Joins the packets in the order the drive took them, so the comparison covers their order as
  // well as their content.
  for (const SimFirmwareDownload& d : downloads()) sent.insert(sent.end(), d.bytes.begin(), d.bytes.end());
  EXPECT_EQ(sent, whole);
}

TEST_F(DriveFirmwareTest, IdentifyWordsAndFirmwareRevision) {
  makeSata();
  model().identify.assign(512, 0);
  // Word 80 lies at bytes 160 and 161, low byte first, so FE 01 is read as 0x01FE.
  model().identify[160] = 0xFE;
  model().identify[161] = 0x01;
  memcpy(model().identify.data() + 46, "10BA3202", 8);
  // The revision at byte 46 is eight characters long and comes back in the order stored here; the
  // buffer below has a ninth place for the terminator.
  unsigned long word = 0;
  ASSERT_EQ(drive_->GetSataIdentifyWord(80, &word).getReturn(), 0);
  EXPECT_EQ(word, 0x01FEu);
  char revision[9] = {};
  ASSERT_EQ(drive_->GetSataIdentifyFirmware(revision).getReturn(), 0);
  EXPECT_STREQ(revision, "10BA3202");

  struct Case {
    const char* what;
    unsigned long index;
    bool nullWord;
    bool sata;
    int code;
  };
  // The 512 bytes of identify data hold words 0 to 255, so 256 is the first index refused.
  const Case refused[] = {
      {"past the last word", 256, false, true, -2},
      {"no word", 0, true, true, -2},
      {"not SATA", 80, false, false, -1},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    drive_->setInterfaceType(c.sata ? CHANNEL_TYPE_SATA : CHANNEL_TYPE_SAS);
    sim_.scsi().log.clear();
    EXPECT_EQ(drive_->GetSataIdentifyWord(c.index, c.nullWord ? nullptr : &word).getReturn(), c.code);
    // The arguments and the interface type are checked before any command goes to the drive.
    EXPECT_TRUE(sim_.scsi().log.empty());
  }
  EXPECT_EQ(drive_->GetSataIdentifyFirmware(nullptr).getReturn(), -2);
  // The last refused case left the drive set to SAS, which would be answered with -1 before the
  // scripted failure below was ever used.
  drive_->setInterfaceType(CHANNEL_TYPE_SATA);
  // This scripted answer makes the IDENTIFY command itself fail, which is reported as -5 with API
  // status -10, unlike the -2 for a null buffer above.
  model().outcomes.push_back(SimScsiOutcome{0, 4, 0, {}});
  Ret failed = drive_->GetSataIdentifyFirmware(revision);
  EXPECT_EQ(failed.getReturn(), -5);
  EXPECT_EQ(failed.getAPIReturn(), -10);
}

}  // namespace
}  // namespace qeltest
