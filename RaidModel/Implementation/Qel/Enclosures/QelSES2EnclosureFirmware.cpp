// Enclosure firmware download: expander firmware and manufacturing images in
// WRITE BUFFER packets through the enclosure's pass-through, CPLD images in
// String Out pages through the controller's enclosure-management command.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelFirmwareImage.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelSES2EnclosureDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

// Compared with the caller's EnumSES2EnclosureUpgradeType after a cast to int, so the values must
// match that enumeration.
enum UpgradeType { kExpanderFirmware = 1, kManufacturingImage = 2, kCpldImage = 3 };

// The entry's failures, each with its own code in the API return code.
enum EntryFailure : unsigned int {
  kVirtualSgpio = 694,
  kInvalidType = 695,
  kNoBufferId = 696,
  kUnreadableImage = 697,
  kExpanderFailed = 698,
  kManufacturingFailed = 699,
  kCpldFailed = 707,
};

constexpr int kTransferFailed = 6;
constexpr unsigned long kExpectedBufferIdAt = 19;  // of the Download Microcode Status page
// Manufacturing images go to this fixed buffer, whereas expander firmware takes its buffer ID from
// page 0x0E.
constexpr unsigned char kManufacturingBufferId = 1;
// WRITE BUFFER carries offsets and lengths in 24 bits; a String Out page
// carries its byte count in 16 bits.
constexpr unsigned long kWriteBufferImageLimit = 1ul << 24;
constexpr unsigned long kWriteBufferLengthLimit = (1ul << 24) - 1;
constexpr unsigned long kStringOutPacketLimit = 0xFFFF;
constexpr unsigned long kStringOutHeader = 7;
// The 7 header bytes plus the 6 data bytes that the closing page's count announces.
constexpr unsigned long kClosingPageLength = 13;

Ret entryFailure(unsigned int code, const char* text) {
  Ret ret;
  QEL_API_ERROR(ret, text, code);
  return ret;
}

Ret badEnclosureParameter(const char* text, unsigned long value) {
  Ret ret;
  QEL_BAD_PARAMETER(ret, text, static_cast<int>(value));
  return ret;
}

// Logs the details of the failed transfer, then replaces its code with one common value, so
// callers cannot tell from the result what went wrong.
Ret transferFailed(const Ret& failed) {
  firmwareFailureLines(failed, "Qualifier  = ");
  return Ret(kTransferFailed);
}

bool failed(const Ret& ret) { return ret.getReturn() != RETURN_SUCCESS; }

// One String Out page: the 7-byte header and count image bytes.
void stringOutPage(std::vector<unsigned char>& page, unsigned long offset, unsigned long count,
                   const unsigned char* bytes) {
  // Clears the whole page, as the vector is reused and would otherwise keep bytes of the previous
  // packet.
  std::fill(page.begin(), page.end(), 0);
  page[0] = 0x05;
  // Both fields are big-endian. Offset 4096 (0x1000) becomes 00 00 10 00 in bytes 1 to 4, and a
  // count of 512 becomes 02 00 in bytes 5 and 6.
  for (int i = 0; i < 4; ++i) page[1 + i] = static_cast<unsigned char>(offset >> (24 - 8 * i));
  page[5] = static_cast<unsigned char>(count >> 8);
  page[6] = static_cast<unsigned char>(count);
  if (count != 0) std::memcpy(page.data() + kStringOutHeader, bytes, count);
}

}  // namespace

// A missing file and a short read both count as a bad parameter, while lack of memory is reported
// as a resource failure.
Ret QelSES2EnclosureDevice::readSESFirmwareFile(const char* path, Buffer& image) {
  unsigned long bytesRead = 0;
  switch (readFirmwareFile(path, image, bytesRead)) {
    case FirmwareFileRead::Read:
      QelTracePrintf("File size  = %d", static_cast<int>(bytesRead));
      return Ret(RETURN_SUCCESS);
    case FirmwareFileRead::Missing:
    case FirmwareFileRead::ShortRead:
      return Ret(RETURN_PARAM_CHECK);
    case FirmwareFileRead::NoMemory:
      return Ret(RETURN_RESOURCE);
  }
  return Ret(RETURN_PARAM_CHECK);
}

// Picks the buffer ID, loads the image, then runs the transfer for the type. Each stage maps its
// failure to its own entry code, so the caller learns which stage failed while the lower-level
// code goes no further.
Ret QelSES2EnclosureDevice::upgradeSES2EnclosureFirmware(const char* path, EnumSES2EnclosureUpgradeType type,
                                                         unsigned long packetSize, unsigned char mode) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSES2EnclosureDevice::upgradeSES2EnclosureFirmware");
  if (strcasecmp(productIdentification().c_str(), "Virtual SGPIO") == 0) {
    return entryFailure(kVirtualSgpio, "Expander Upgrade is not Supported on Vitual SGPIO Device.");
  }
  unsigned char bufferId = 0;
  switch (static_cast<int>(type)) {
    case kExpanderFirmware:
      // The buffer ID is a byte of page 0x0E, so without a valid copy of that page no firmware
      // transfer can start.
      if (!page0EValid) return entryFailure(kNoBufferId, "Buffer ID could be read from Page 0xE.");
      bufferId = page0E.getByte(kExpectedBufferIdAt);
      break;
    case kManufacturingImage:
      bufferId = kManufacturingBufferId;
      break;
    case kCpldImage:
      break;
    // Unknown types stop here, before the file is read or anything is sent.
    default: {
      Ret ret = entryFailure(kInvalidType, "Invalid Upgrade Type specifed.");
      QelExtraErrorPrintf("Upgrade Type = %d", static_cast<int>(type));
      return ret;
    }
  }
  QelTracePrintf("Upgrade Type = %d", static_cast<int>(type));
  // Loads the image into the device's shared buffer. The transfer methods read path themselves
  // only when that buffer is empty, so a loaded image is not read twice.
  if (failed(readSESFirmwareFile(path, *getSESImageBuffer()))) {
    return entryFailure(kUnreadableImage, "Error in reading the expander image file.");
  }
  switch (static_cast<int>(type)) {
    case kCpldImage:
      if (failed(upgradeSASExpanderCPLDImage(path, packetSize))) {
        return entryFailure(kCpldFailed, "Failed to upgrade CPLD image on the expander.");
      }
      break;
    case kExpanderFirmware:
      if (failed(upgradeSASExpanderFirmware(path, packetSize, mode, bufferId))) {
        return entryFailure(kExpanderFailed, "Failed to upgrade the expander firmware.");
      }
      break;
    // Only the manufacturing type gets here, because the first switch has returned for unknown
    // values. It shares the WRITE BUFFER path with expander firmware and differs in buffer ID and
    // failure code.
    default:
      if (failed(upgradeSASExpanderFirmware(path, packetSize, mode, bufferId))) {
        return entryFailure(kManufacturingFailed, "Failed to upgrade manufacturing image on the expander.");
      }
      break;
  }
  return Ret(RETURN_SUCCESS);
}

// Sends the image as consecutive WRITE BUFFER commands and stops at the first failure. An image
// already in the shared buffer is used as it is, without looking at path.
Ret QelSES2EnclosureDevice::upgradeSASExpanderFirmware(const char* path, unsigned long packetSize,
                                                       unsigned char mode, unsigned char bufferId) {
  Buffer& image = *getSESImageBuffer();
  if (image.Size() == 0) {
    Ret read = readSESFirmwareFile(path, image);
    if (failed(read)) return read;
  }
  const unsigned long size = image.Size();
  // A zero size would divide by zero below and never advance the offset.
  if (packetSize == 0) return badEnclosureParameter("packetSize is 0", packetSize);
  // An image of exactly 2^24 bytes is allowed, because its last byte has offset 0xFFFFFF. It must
  // still be split, since one packet of 2^24 bytes would overflow the 24-bit length; min() lets an
  // oversized packetSize pass when the image itself is small.
  if (size > kWriteBufferImageLimit || std::min(packetSize, size) > kWriteBufferLengthLimit) {
    return badEnclosureParameter("image is beyond the WRITE BUFFER offset", size);
  }
  // Used only to word the failure trace. With 10000 bytes and packets of 4096, whole is 2: packets
  // 0 and 1 are full, and packet 2 carries the remaining 1808 bytes from offset 8192.
  const unsigned long whole = size / packetSize;
  for (unsigned long offset = 0, packet = 0; offset < size; ++packet) {
    // Each packet carries exactly its own bytes, the last one included.
    const unsigned long piece = std::min(packetSize, size - offset);
    SCSICommand command;
    command.initSESDownloadMicrocode(piece, mode);
    // The command descriptor holds the buffer ID in byte 2 and the buffer offset in bytes 3 to 5,
    // high byte first.
    command.cdb.Ptr()[2] = bufferId;
    putBigEndian(command.cdb, 3, 3, offset);
    command.setWriteData(Buffer(piece, image.CPtr() + offset));
    Ret sent = scsiPassThruCommand(command);
    if (failed(sent)) {
      if (packet < whole) {
        QelTracePrintf("SES Firmware Upgrade - FAILED for Packet %d", static_cast<int>(packet + 1));
        QelTracePrintf("Data Sent = %d", static_cast<int>(offset));
      } else {
        QelTracePrintf("SES Firmware Upgrade Remaining Data - FAILED");
      }
      return transferFailed(sent);
    }
    // The pass-through can return success while the request itself failed, so the SRB status is
    // checked as well before the offset moves on.
    if (command.getSrbStatus() != kSrbSuccess) return transferFailed(sent);
    QelTracePrintf(" SES Firmware Upgrade - SUCCESSFUL");
    offset += piece;
  }
  QelTracePrintf("SES Firmware Upgrade - SUCCESSFUL");
  return Ret(RETURN_SUCCESS);
}

// Sends the full packets, then any remainder, then a closing page, all as String Out pages through
// sendDiagnosticPage. The first failure ends the sequence, so the closing page goes out only after
// all image data was accepted.
Ret QelSES2EnclosureDevice::upgradeSASExpanderCPLDImage(const char* path, unsigned long packetSize) {
  Buffer& image = *getSESImageBuffer();
  if (image.Size() == 0) {
    Ret read = readSESFirmwareFile(path, image);
    if (failed(read)) return read;
  }
  // A larger packet would lose its high bits in the 16-bit count of the page header; zero would
  // divide by zero below.
  if (packetSize == 0 || packetSize > kStringOutPacketLimit) {
    return badEnclosureParameter("packetSize is outside the String Out byte count", packetSize);
  }
  const unsigned long size = image.Size();
  // For 1000 bytes in packets of 256, whole is 3 and rest is 232: full packets start at 0, 256 and
  // 512, and the remainder at 768.
  const unsigned long whole = size / packetSize;
  const unsigned long rest = size % packetSize;
  // The 32 spare bytes cover the 7-byte header and keep room for the 13-byte closing page even
  // when packetSize is 1.
  std::vector<unsigned char> page(packetSize + 32);
  for (unsigned long i = 0; i < whole; ++i) {
    stringOutPage(page, i * packetSize, packetSize, image.CPtr() + i * packetSize);
    Ret sent = sendDiagnosticPage(SES_PAGE_STRING, page.data(), packetSize + kStringOutHeader);
    if (failed(sent)) {
      QelTracePrintf("SAS Expander CPLD Upgrade - Failed for Packet %d", static_cast<int>(i + 1));
      return transferFailed(sent);
    }
  }
  // When the image divides evenly this points just past its end; that is harmless only because
  // rest is then 0 and no byte is read through it.
  const unsigned char* restBytes = image.CPtr() + whole * packetSize;
  if (rest != 0) {
    stringOutPage(page, whole * packetSize, rest, restBytes);
    Ret sent = sendDiagnosticPage(SES_PAGE_STRING, page.data(), rest + kStringOutHeader);
    if (failed(sent)) {
      QelTracePrintf("SAS Expander CPLD Upgrade - Failed for remaining data");
      return transferFailed(sent);
    }
  }
  // The closing page: offset 0x0000FFFF, count 6, and the first bytes of the
  // partial last packet (zeros when the image divides evenly).
  std::fill(page.begin(), page.end(), 0);
  const unsigned char closing[kStringOutHeader] = {0x05, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x06};
  std::memcpy(page.data(), closing, sizeof closing);
  // Copies at most 13 - 7 = 6 bytes. A remainder of 232 gives its first 6, a remainder of 4 gives
  // 4 followed by two zeros.
  std::memcpy(page.data() + kStringOutHeader, restBytes, std::min(rest, kClosingPageLength - kStringOutHeader));
  Ret sent = sendDiagnosticPage(SES_PAGE_STRING, page.data(), kClosingPageLength);
  if (failed(sent)) {
    QelTracePrintf("SAS Expander CPLD Upgrade - Failed for final packet");
    return transferFailed(sent);
  }
  QelTracePrintf("SAS Expander CPLD Upgrade - SUCCESSFUL");
  return Ret(RETURN_SUCCESS);
}

STOR_NAMESPACE_END
