/*
 * Builds SCSI commands as ready-to-send records. Each builder writes the command bytes, sets the
 * direction and allocates the buffers it needs, keeping the length encoded in the command equal to
 * the buffer size. Buffers a builder does not mention keep their earlier contents, so a reused
 * record can still carry old data. Sending happens elsewhere; the status fields start at 0 here.
 */
#include "RaidLib/Util/SCSICommand.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned long kBlockSize = 512;

// Picks one byte of a number for the big-endian fields of a command: byteOf(0x1234, 8) is 0x12.
// Higher bits are dropped without notice.
unsigned char byteOf(unsigned long value, int shift) { return static_cast<unsigned char>(value >> shift); }

// A zero-filled buffer of size bytes holding a copy of data when given.
Buffer filledWith(unsigned long size, const unsigned char* data) {
  // When data is given it must hold at least size bytes; without it the buffer goes out as zeros.
  Buffer b(size);
  if (data != nullptr && size != 0) std::memcpy(b.Ptr(), data, size);
  return b;
}

}  // namespace

SCSICommand::SCSICommand() : direction(DIRECTION_UNSET), scsiStatus(0), srbStatus(0) {}

SCSICommand::SCSICommand(const Buffer& cdb, EnumDirection direction)
    : direction(direction), cdb(cdb), scsiStatus(0), srbStatus(0) {}

// The copy takes the command and all buffers but not the outcome: both statuses restart at 0.
// Assignment, defaulted in the header, copies the statuses too.
SCSICommand::SCSICommand(const SCSICommand& other)
    : direction(other.direction),
      cdb(other.cdb),
      readData(other.readData),
      writeData(other.writeData),
      senseData(other.senseData),
      scsiStatus(0),
      srbStatus(0) {}

unsigned long SCSICommand::getMaxTransferLength() const {
  switch (direction) {
    // A record whose direction was never set is measured as a read.
    case DIRECTION_UNSET:
    case DIRECTION_DATA_IN:
      return readData.Size();
    case DIRECTION_OUT:
    case DIRECTION_DATA_OUT:
      return writeData.Size();
    case DIRECTION_BOTH:
      return readData.Size() > writeData.Size() ? readData.Size() : writeData.Size();
    default:
      return 0;
  }
}

// The number of bytes listed becomes the size of the command block, so each list must be complete,
// trailing zeros included.
void SCSICommand::setCdb(std::initializer_list<unsigned char> bytes) {
  cdb = Buffer(bytes.size(), bytes.begin());
}

// A command that reads readSize bytes of data, with room for senseSize bytes of sense data.
void SCSICommand::expectDataIn(unsigned long readSize, unsigned long senseSize) {
  direction = DIRECTION_DATA_IN;
  readData = Buffer(readSize);
  senseData = Buffer(senseSize);
}

void SCSICommand::initTestUnitReady() {
  setCdb({0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  direction = DIRECTION_NO_DATA;
  senseData = Buffer(255);
}

void SCSICommand::reportLuns12(unsigned char select) {
  // The 0x20 is the allocation length and must stay equal to the 32 bytes of read buffer below.
  setCdb({0xA0, 0x00, select, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00});
  expectDataIn(32, 512);
}

void SCSICommand::initReadCapacity10() {
  setCdb({0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  expectDataIn(8, 512);
}

void SCSICommand::initReadCapacity16() {
  setCdb({0x9E, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00});
  expectDataIn(32, 512);
}

void SCSICommand::initReadDefectData10() {
  // Bytes 7 and 8 hold the allocation length, 4, matching the read buffer; the 12-byte form
  // carries its 8 in bytes 6 to 9.
  setCdb({0x37, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00});
  expectDataIn(4, 512);
}

void SCSICommand::initReadDefectData12() {
  setCdb({0xB7, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00});
  expectDataIn(8, 512);
}

void SCSICommand::initLogSenseCommand(unsigned char page) {
  // The page shares its byte with the 0x40 bit, so it should fit in the low six bits: page 0x0D is
  // sent as 0x4D. Bytes 7 and 8, 0x0200, are the 512 bytes read.
  setCdb({0x4D, 0x00, static_cast<unsigned char>(0x40 | page), 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00});
  expectDataIn(512, 512);
}

void SCSICommand::initInquiry(unsigned char page) {
  // Page 0 means the standard inquiry data here; vital product data page 0 needs the overload that
  // takes evpd.
  unsigned char evpd = page != 0 ? 0x01 : 0x00;
  setCdb({0x12, evpd, page, 0x00, 0xFF, 0x00});
  expectDataIn(255, 255);
}

void SCSICommand::initInquiry(unsigned char page, unsigned long length, bool evpd) {
  // The length field has 16 bits, so length must not exceed 65535 if command and buffers are to
  // agree.
  setCdb({0x12, static_cast<unsigned char>(evpd ? 0x01 : 0x00), page, byteOf(length, 8), byteOf(length, 0), 0x00});
  expectDataIn(length, length);
}

void SCSICommand::initModeSense(unsigned char page) {
  setCdb({0x1A, 0x08, page, 0x00, 0xFC, 0x00});
  expectDataIn(252, 252);
}

void SCSICommand::initModeSelect(unsigned char length, const unsigned char* data) {
  setCdb({0x15, 0x11, 0x00, 0x00, length, 0x00});
  direction = DIRECTION_DATA_OUT;
  writeData = filledWith(length, data);
  senseData = Buffer(255);
}

// Shared by the block read and write: the address gets 32 bits and the block count 16, while
// direction and data buffer are left to the caller.
void SCSICommand::readWrite10(unsigned char opcode, unsigned long lba, unsigned long blocks, bool fua) {
  setCdb({opcode, static_cast<unsigned char>(fua ? 0x08 : 0x00), byteOf(lba, 24), byteOf(lba, 16), byteOf(lba, 8),
          byteOf(lba, 0), 0x00, byteOf(blocks, 8), byteOf(blocks, 0), 0x00});
  senseData = Buffer(255);
}

void SCSICommand::initRead(unsigned long lba, unsigned long blocks, bool fua) {
  readWrite10(0x28, lba, blocks, fua);
  direction = DIRECTION_DATA_IN;
  readData = Buffer(blocks * kBlockSize);
}

// When data is given it must hold blocks * 512 bytes, 4096 for 8 blocks.
void SCSICommand::initWrite(unsigned long lba, unsigned long blocks, const unsigned char* data, bool fua) {
  readWrite10(0x2A, lba, blocks, fua);
  direction = DIRECTION_DATA_OUT;
  writeData = filledWith(blocks * kBlockSize, data);
}

// The payload is not set here; the caller supplies it through setWriteData. The length field has
// 24 bits.
void SCSICommand::initWriteBuffer(unsigned char mode, unsigned long length) {
  setCdb({0x3B, mode, 0x00, 0x00, 0x00, 0x00, byteOf(length, 16), byteOf(length, 8), byteOf(length, 0), 0x00});
  direction = DIRECTION_DATA_OUT;
  senseData = Buffer(255);
}

void SCSICommand::initSESDownloadMicrocode(unsigned long length, unsigned char mode) { initWriteBuffer(mode, length); }

void SCSICommand::initReadSES(unsigned char page, unsigned long length) {
  setCdb({0x1C, 0x01, page, byteOf(length, 8), byteOf(length, 0), 0x00});
  expectDataIn(length, 255);
}

void SCSICommand::initAtaPassthrough12IdentifyDevice() {
  setCdb({0xA1, 0x08, 0x0E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xEC, 0x00, 0x00});
  expectDataIn(512, 255);
}

void SCSICommand::initATAReadLogExt() {
  setCdb({0xA1, 0x08, 0x0A, 0x00, 0x01, 0x11, 0x00, 0x00, 0x00, 0x2F, 0x00, 0x00});
  expectDataIn(512, 255);
}

// A direction as third argument selects this overload, a bool the block read. 0x4F and 0xC2 are
// the signature that SMART commands require in the LBA registers.
void SCSICommand::initRead(unsigned char features, unsigned char command, EnumDirection dir) {
  setCdb({0xA1, 0x08, 0x0E, features, 0x01, 0x00, 0x4F, 0xC2, 0x00, command, 0x00, 0x00});
  direction = dir;
  readData = Buffer(512);
  if (dir == DIRECTION_DATA_IN) senseData = Buffer(255);
}

void SCSICommand::initAtaPassthrough12DownloadMicrocode(unsigned char subcommand, unsigned long blocks) {
  // The block count goes low byte first: 300 blocks give 0x2C, then 0x01. The image itself must be
  // put in writeData separately.
  setCdb({0xA1, 0x0A, 0x06, subcommand, byteOf(blocks, 0), byteOf(blocks, 8), 0x00, 0x00, 0x00, 0x92, 0x00, 0x00});
  direction = DIRECTION_DATA_OUT;
  senseData = Buffer(255);
}

STOR_NAMESPACE_END

