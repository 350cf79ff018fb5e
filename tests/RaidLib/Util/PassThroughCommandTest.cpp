/*
 * Checks the command objects for three pass-through protocols by comparing the bytes, buffer sizes
 * and transfer settings they produce with literal expectations. The SCSI part runs a table of
 * builders over a command preloaded with marker data, which shows both what a builder sets and
 * what it leaves alone. The SMP part covers request frames and response sizes, and the SATA part
 * covers register sets and the block count of a firmware image. No command is sent to a device;
 * the tests only inspect the objects' state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RaidLib/Util/SATACommand.h"
#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/SMPCommand.h"

using namespace STORLIB_NS;

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the contents into a vector, so a mismatch is printed byte by byte and the comparison
// covers length as well as content.
Bytes bytesOf(const Buffer& b) { return Bytes(b.CPtr(), b.CPtr() + b.Size()); }

// An empty buffer counts as all zero, so callers check the size separately.
bool allZero(const Buffer& b) {
  for (unsigned long i = 0; i < b.Size(); ++i)
    if (b.getByte(i) != 0) return false;
  return true;
}

constexpr long kKept = -1;  // the builder leaves this buffer as it was

}  // namespace

// A row gives the exact CDB, the direction and the three buffer sizes one builder must leave.
// Multi-byte CDB fields are mostly big-endian: write 10 with 0x102 blocks puts 1, 2 in bytes 7 and
// 8 and sizes the write buffer to 258 * 512 = 132096 bytes. The ATA download row is the other way
// round, with 0x1234 stored as 0x34, 0x12. In the log sense row page 0x2F becomes 0x6F, because
// 0x40 is combined with the page code.
TEST(SCSICommand, BuildersFillExactCdbsDirectionsAndBuffers) {
  struct Case {
    const char* name;
    std::function<void(SCSICommand&)> build;
    Bytes cdb;
    EnumDirection direction;
    long readSize, writeSize, senseSize;
  } cases[] = {
      {"test unit ready", [](SCSICommand& c) { c.initTestUnitReady(); }, {0, 0, 0, 0, 0, 0}, DIRECTION_NO_DATA, kKept,
       kKept, 255},
      {"report luns", [](SCSICommand& c) { c.reportLuns12(2); }, {0xA0, 0, 2, 0, 0, 0, 0, 0, 0, 0x20, 0, 0},
       DIRECTION_DATA_IN, 32, kKept, 512},
      {"read capacity 10", [](SCSICommand& c) { c.initReadCapacity10(); }, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       DIRECTION_DATA_IN, 8, kKept, 512},
      {"read capacity 16", [](SCSICommand& c) { c.initReadCapacity16(); },
       {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0}, DIRECTION_DATA_IN, 32, kKept, 512},
      {"read defect data 10", [](SCSICommand& c) { c.initReadDefectData10(); }, {0x37, 0, 0x0C, 0, 0, 0, 0, 0, 4, 0},
       DIRECTION_DATA_IN, 4, kKept, 512},
      {"read defect data 12", [](SCSICommand& c) { c.initReadDefectData12(); },
       {0xB7, 0x0C, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0}, DIRECTION_DATA_IN, 8, kKept, 512},
      {"log sense", [](SCSICommand& c) { c.initLogSenseCommand(0x2F); }, {0x4D, 0, 0x6F, 0, 0, 0, 0, 2, 0, 0},
       DIRECTION_DATA_IN, 512, kKept, 512},
      {"standard inquiry", [](SCSICommand& c) { c.initInquiry(0); }, {0x12, 0, 0, 0, 0xFF, 0}, DIRECTION_DATA_IN, 255,
       kKept, 255},
      {"vpd inquiry", [](SCSICommand& c) { c.initInquiry(0x80); }, {0x12, 1, 0x80, 0, 0xFF, 0}, DIRECTION_DATA_IN, 255,
       kKept, 255},
      {"inquiry with length", [](SCSICommand& c) { c.initInquiry(0x83, 0x1234, true); }, {0x12, 1, 0x83, 0x12, 0x34, 0},
       DIRECTION_DATA_IN, 0x1234, kKept, 0x1234},
      {"supported pages", [](SCSICommand& c) { c.initInquiry(0, 12, true); }, {0x12, 1, 0, 0, 12, 0},
       DIRECTION_DATA_IN, 12, kKept, 12},
      {"mode sense", [](SCSICommand& c) { c.initModeSense(8); }, {0x1A, 0x08, 8, 0, 0xFC, 0}, DIRECTION_DATA_IN, 252,
       kKept, 252},
      {"mode select", [](SCSICommand& c) { c.initModeSelect(20, nullptr); }, {0x15, 0x11, 0, 0, 20, 0},
       DIRECTION_DATA_OUT, kKept, 20, 255},
      {"read 10", [](SCSICommand& c) { c.initRead(0x12345678ul, 3ul, true); },
       {0x28, 0x08, 0x12, 0x34, 0x56, 0x78, 0, 0, 3, 0}, DIRECTION_DATA_IN, 1536, kKept, 255},
      {"write 10", [](SCSICommand& c) { c.initWrite(0x01020304ul, 0x102ul, nullptr, false); },
       {0x2A, 0, 1, 2, 3, 4, 0, 1, 2, 0}, DIRECTION_DATA_OUT, kKept, 0x102 * 512, 255},
      {"write buffer", [](SCSICommand& c) { c.initWriteBuffer(7, 0x123456); },
       {0x3B, 7, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0}, DIRECTION_DATA_OUT, kKept, kKept, 255},
      {"enclosure download", [](SCSICommand& c) { c.initSESDownloadMicrocode(0x123456, 0x0E); },
       {0x3B, 0x0E, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0}, DIRECTION_DATA_OUT, kKept, kKept, 255},
      {"receive diagnostic", [](SCSICommand& c) { c.initReadSES(2, 0x1234); }, {0x1C, 1, 2, 0x12, 0x34, 0},
       DIRECTION_DATA_IN, 0x1234, kKept, 255},
      {"identify device", [](SCSICommand& c) { c.initAtaPassthrough12IdentifyDevice(); },
       {0xA1, 0x08, 0x0E, 0, 1, 0, 0, 0, 0, 0xEC, 0, 0}, DIRECTION_DATA_IN, 512, kKept, 255},
      {"read log ext", [](SCSICommand& c) { c.initATAReadLogExt(); },
       {0xA1, 0x08, 0x0A, 0, 1, 0x11, 0, 0, 0, 0x2F, 0, 0}, DIRECTION_DATA_IN, 512, kKept, 255},
      {"smart read data", [](SCSICommand& c) { c.initRead(0xD0, 0xB0, DIRECTION_UNSET); },
       {0xA1, 0x08, 0x0E, 0xD0, 1, 0, 0x4F, 0xC2, 0, 0xB0, 0, 0}, DIRECTION_UNSET, 512, kKept, kKept},
      {"smart data in", [](SCSICommand& c) { c.initRead(0xD0, 0xB0, DIRECTION_DATA_IN); },
       {0xA1, 0x08, 0x0E, 0xD0, 1, 0, 0x4F, 0xC2, 0, 0xB0, 0, 0}, DIRECTION_DATA_IN, 512, kKept, 255},
      {"ata download microcode", [](SCSICommand& c) { c.initAtaPassthrough12DownloadMicrocode(7, 0x1234); },
       {0xA1, 0x0A, 0x06, 7, 0x34, 0x12, 0, 0, 0, 0x92, 0, 0}, DIRECTION_DATA_OUT, kKept, kKept, 255},
  };
  // Three non-zero bytes make untouched buffers recognisable: no builder in the table produces
  // this content, so equality with previous means the buffer was kept.
  unsigned char marker[3] = {0xAA, 0xBB, 0xCC};
  const Buffer previous(sizeof marker, marker);
  for (const Case& c : cases) {
    SCSICommand cmd;
    cmd.readData = previous;
    cmd.writeData = previous;
    cmd.senseData = previous;
    cmd.cdb = Buffer(40);  // a longer old CDB is replaced, not overlaid
    // The builder runs on a command that already holds data, as when a command object is reused
    // for a second request.
    c.build(cmd);
    EXPECT_EQ(bytesOf(cmd.cdb), c.cdb) << c.name;
    EXPECT_EQ(cmd.getDirection(), c.direction) << c.name;
    struct {
      const Buffer& buffer;
      long expected;
      const char* which;
    } buffers[] = {{cmd.readData, c.readSize, "read"},
                   {cmd.writeData, c.writeSize, "write"},
                   {cmd.senseData, c.senseSize, "sense"}};
    for (const auto& b : buffers) {
      // The marker has to be handled before the size check, since -1 converted to unsigned long
      // would be compared as a huge size.
      if (b.expected == kKept) {
        EXPECT_TRUE(b.buffer == previous) << c.name << " " << b.which;
        continue;
      }
      EXPECT_EQ(b.buffer.Size(), static_cast<unsigned long>(b.expected)) << c.name << " " << b.which;
      // Fresh buffers must be zero-filled. This also covers mode select and write 10, which get a
      // null data pointer in the table and still produce a buffer of the full length.
      EXPECT_TRUE(allZero(b.buffer)) << c.name << " " << b.which;
    }
  }
}

// The table above passes null as the data source; here real pointers are given, so the content of
// the write buffer is checked and not just its size.
TEST(SCSICommand, DataOutBuildersCopyTheCallersBytes) {
  unsigned char page[4] = {1, 2, 3, 4};
  SCSICommand cmd;
  cmd.initModeSelect(4, page);
  EXPECT_EQ(bytesOf(cmd.writeData), Bytes({1, 2, 3, 4}));

  // Two blocks of 512 bytes need a source of 1024 bytes. The values repeat every 256 bytes, so
  // byte 257 holds 1.
  Bytes block(1024);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i);
  cmd.initWrite(0, 2, block.data(), true);
  // The last argument of initWrite sets bit 0x08 in CDB byte 1. The write 10 row above passes
  // false and expects 0 there.
  EXPECT_EQ(cmd.cdb.getByte(1), 0x08);
  EXPECT_EQ(bytesOf(cmd.writeData), block);
}

// The two buffers get different sizes, so the result shows which one was consulted: 100 means the
// read buffer, 200 the write buffer, and 0 means the direction selects neither.
TEST(SCSICommand, MaxTransferLengthFollowsTheDirection) {
  SCSICommand cmd;
  cmd.setReadData(Buffer(100));
  cmd.setWriteData(Buffer(200));
  struct Case {
    int direction;
    unsigned long expected;
  } cases[] = {{0, 100}, {4, 100}, {1, 200}, {2, 200}, {3, 200}, {5, 0}, {9, 0}};
  for (const Case& c : cases) {
    cmd.direction = static_cast<EnumDirection>(c.direction);
    EXPECT_EQ(cmd.getMaxTransferLength(), c.expected) << c.direction;
  }
  // The read buffer is now the larger one, 300 against 200, and DIRECTION_BOTH must report it.
  cmd.setReadData(Buffer(300));
  cmd.direction = DIRECTION_BOTH;
  EXPECT_EQ(cmd.getMaxTransferLength(), 300u);
}

TEST(SCSICommand, ConstructionAndCopies) {
  SCSICommand fresh;
  EXPECT_EQ(fresh.getDirection(), DIRECTION_UNSET);
  // The sizes are unsigned, so their sum is 0 only if all four buffers are empty, barring
  // wraparound.
  EXPECT_EQ(fresh.cdb.Size() + fresh.readData.Size() + fresh.writeData.Size() + fresh.senseData.Size(), 0u);
  EXPECT_EQ(fresh.getScsiStatus(), 0u);
  EXPECT_EQ(fresh.getSrbStatus(), 0u);

  unsigned char bytes[] = {0x12, 0, 0, 0, 0x24, 0};
  SCSICommand given(Buffer(sizeof bytes, bytes), DIRECTION_DATA_IN);
  EXPECT_EQ(bytesOf(given.cdb), Bytes(bytes, bytes + sizeof bytes));
  // This constructor takes just a CDB and a direction. It does not size a read buffer from the
  // allocation length 0x24 in the CDB.
  EXPECT_EQ(given.readData.Size(), 0u);

  // Rebuilding the command as an inquiry gives it 255-byte read and sense buffers, so the copy
  // below has something to duplicate.
  given.initInquiry(0x80);
  SCSICommand copy(given);
  EXPECT_TRUE(copy.cdb == given.cdb);
  EXPECT_TRUE(copy.readData == given.readData);
  EXPECT_TRUE(copy.senseData == given.senseData);
  // Equal content at a different address shows that the copy has its own storage, so writing to
  // one command's buffer cannot change the other's.
  EXPECT_NE(copy.readData.Ptr(), given.readData.Ptr());
  EXPECT_EQ(copy.getSenseData()->Size(), 255u);
}

// Byte 0 is 0x40 and byte 1 the function code, and a request never gets shorter than these two
// bytes: length 0 for function 0x01 still gives 2. The response size depends on the function, not
// on the requested length.
TEST(SMPCommand, RequestFramesAndResponseSizes) {
  struct Case {
    unsigned char function;
    unsigned int length;
    Bytes request;
    unsigned long responseSize;
  } cases[] = {
      {0x00, 8, {0x40, 0x00, 0, 0, 0, 0, 0, 0}, 32},
      {0x01, 0, {0x40, 0x01}, 64},
      {0x10, 12, {0x40, 0x10, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0}, 56},
      {0x11, 12, {0x40, 0x11, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0}, 32},
      {0x90, 3, {0x40, 0x90, 0}, 5},  // unknown function keeps the old response
  };
  for (const Case& c : cases) {
    SMPCommand smp;
    // A 5-byte response is set first so that the last row can tell a kept buffer from a newly
    // sized one.
    smp.setSMPResponseBuffer(Buffer(5));
    smp.initSMPCommand(c.function, c.length);
    smp.setphyID(7);  // only requests of 10 bytes or more hold a PHY identifier
    EXPECT_EQ(bytesOf(*smp.getSMPCommand()), c.request) << int(c.function);
    EXPECT_EQ(smp.getResponseData()->Size(), c.responseSize) << int(c.function);
  }
}

// Request and response lengths are capped at 1024 bytes each, and a length of 0 means that buffer
// stays as it is. A null frame gives a zero-filled request.
TEST(SMPCommand, CreateCapsLengthsAndKeepsWhatIsNotGiven) {
  SMPCommand smp;
  smp.setSMPResponseBuffer(Buffer(9));
  smp.createSMPCommand(2000, 0, nullptr);
  EXPECT_EQ(smp.request.Size(), 1024u);
  EXPECT_TRUE(allZero(smp.request));
  EXPECT_EQ(smp.response.Size(), 9u);

  unsigned char frame[4] = {0x40, 0x01, 0x00, 0x00};
  smp.createSMPCommand(4, 5000, frame);
  EXPECT_EQ(bytesOf(smp.request), Bytes(frame, frame + 4));
  EXPECT_EQ(smp.response.Size(), 1024u);
  // Zero lengths win even though a frame pointer is passed: the 4-byte request and the 1024-byte
  // response from the previous call both survive.
  smp.createSMPCommand(0, 0, frame);
  EXPECT_EQ(smp.request.Size(), 4u);
  EXPECT_EQ(smp.response.Size(), 1024u);
}

TEST(SATACommand, RegisterSetsAndTransferSettings) {
  SATACommand fresh;
  EXPECT_EQ(Bytes(fresh.registers, fresh.registers + 13), Bytes(13, 0));
  EXPECT_FALSE(fresh.extended);
  EXPECT_EQ(fresh.protocol, 3u);
  EXPECT_EQ(fresh.dataDirection, 5u);
  EXPECT_EQ(fresh.lengthSetting, 0u);

  // Thirteen different values reveal a register stored in the wrong position.
  _ATARegistersExtended ext{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  SATACommand e(ext);
  EXPECT_TRUE(e.extended);
  EXPECT_EQ(Bytes(e.registers, e.registers + 13), Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));

  // The non-extended set has eight registers, so only the first eight of the thirteen slots are
  // compared.
  _ATARegistersNonExtended regs{0xD0, 1, 0, 0x4F, 0xC2, 0xA0, 0xB0, 0};
  SATACommand n(regs);
  EXPECT_FALSE(n.extended);
  EXPECT_EQ(Bytes(n.registers, n.registers + 8), Bytes({0xD0, 1, 0, 0x4F, 0xC2, 0xA0, 0xB0, 0}));
  // Setting registers also switches the extended flag, in both directions: e goes from extended to
  // non-extended, and n the other way.
  e.setATARegs(regs);
  EXPECT_FALSE(e.extended);
  n.setATAExtRegs(&ext);
  EXPECT_TRUE(n.extended);
  EXPECT_EQ(n.registers[12], 13);

  // Gives the source data buffers and a non-default protocol. The copy takes over the registers,
  // the extended flag and the protocol but not the buffers, so it has nothing to transfer until it
  // is given its own.
  n.readData = Buffer(512);
  n.writeData = Buffer(512);
  n.protocol = 5;
  SATACommand copy(n);
  EXPECT_EQ(Bytes(copy.registers, copy.registers + 13), Bytes(n.registers, n.registers + 13));
  EXPECT_TRUE(copy.extended);
  EXPECT_EQ(copy.protocol, 5u);
  EXPECT_EQ(copy.readData.Size() + copy.writeData.Size(), 0u);
}

TEST(SATACommand, DownloadMicrocodeCountsBlocksOfTheImage) {
  struct Case {
    unsigned long image;
    Bytes registers;
  } cases[] = {
      {0x12345, {0x07, 0x92, 0, 0, 0, 0, 0x92, 0}},
      {513, {0x07, 2, 0, 0, 0, 0, 0x92, 0}},
      {512, {0x07, 1, 0, 0, 0, 0, 0x92, 0}},
      {0x20000, {0x07, 0, 1, 0, 0, 0, 0x92, 0}},    // 256 blocks: high byte in LBA low
      {0x2000000, {0x07, 0, 0, 0, 0, 0, 0x92, 0}},  // 65536 blocks wrap to a count of 0
      {0x2000001, {0x07, 0, 0, 0, 0, 0, 0x92, 0}},  // too large: no count
      {0, {0x07, 0, 0, 0, 0, 0, 0x92, 0}},
  };
  for (const Case& c : cases) {
    // Starts from an extended command with 9 in every register, so a register the builder fails to
    // clear shows up.
    _ATARegistersExtended stale{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    SATACommand cmd(stale);
    // The image must be in writeData before the builder runs, because the block count comes from
    // that buffer's size.
    cmd.writeData = Buffer(c.image);
    cmd.initDownloadMicroCode(7);
    // Pads the eight expected registers with zeros to thirteen, which also checks that the
    // extended ones were cleared.
    EXPECT_EQ(Bytes(cmd.registers, cmd.registers + 13), [&] {
      Bytes all = c.registers;
      all.resize(13, 0);
      return all;
    }()) << c.image;
    EXPECT_FALSE(cmd.extended);
    // A fresh command has protocol 3, direction 5 and length setting 0. The builder replaces all
    // three, for an empty image as well.
    EXPECT_EQ(cmd.protocol, 5u);
    EXPECT_EQ(cmd.dataDirection, 1u);
    EXPECT_EQ(cmd.lengthSetting, 2u);
  }
}
