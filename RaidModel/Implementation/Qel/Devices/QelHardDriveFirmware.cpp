// Drive firmware download: the image goes to a SAS drive in WRITE BUFFER
// packets and to a SATA drive in ATA DOWNLOAD MICROCODE packets (inside ATA
// PASS-THROUGH(12)), both through the drive's own pass-through; and the
// words of a SATA drive's IDENTIFY DEVICE data.

#include <algorithm>

#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/StorOSFunctions.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelFirmwareImage.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int kSrbUnacknowledged = 10;
constexpr unsigned int kCheckCondition = 2;
constexpr unsigned int kSenseNotReady = 2;
constexpr int kApiBusy = 10;  // the controller could not take the command yet
constexpr int kPacketRefused = 6;
constexpr int kRetriesPerRun = 2;
constexpr int kWaitsPerRun = 2;
constexpr long kBusyWaitMs = 10000;
constexpr unsigned long kBlock = 512;
// WRITE BUFFER carries offsets and lengths in 24 bits; DOWNLOAD MICROCODE
// carries block offsets and block counts in 16 bits.
constexpr unsigned long kSasImageLimit = 1ul << 24;
constexpr unsigned long kSasLengthLimit = (1ul << 24) - 1;
constexpr unsigned long kSataBlockLimit = 1ul << 16;
constexpr unsigned long kSataCountLimit = (1ul << 16) - 1;
constexpr unsigned long kIdentifyWords = 256;

Ret refused() { return Ret(kPacketRefused); }

// Traces the command bytes a download loop set, first to last.
void traceCommandBytes(SCSICommand& command, int first, int last) {
  for (int i = first; i <= last; ++i) {
    QelTracePrintf("Value of scsi.scsiCmd[%d] = %x", i, static_cast<unsigned>(command.cdb.Ptr()[i]));
  }
}

// -1 with the value in the signed field and in the line.
Ret notOfType(const char* text, int value) {
  Ret ret(RETURN_NOT_SUPPORTED);
  ret.setSignedReturn(value);
  QelErrorPrintf(__FILE__, __LINE__, "*** Not Supported: %s, value=%d ***", text, value);
  return ret;
}

Ret badParameter(const char* text, unsigned long value) {
  Ret ret;
  QEL_BAD_PARAMETER(ret, text, static_cast<int>(value));
  return ret;
}

// Retries of one download run: resends after not-ready or unacknowledged
// answers, and waits while the controller is busy.
struct RetryCounters {
  int retries = 0;
  int waits = 0;
};

// Sends one packet until the drive takes it (result 0), refuses it, or the
// retries of the run are used up. waitWhenBusy: a controller that answers
// busy gets the packet again after a wait.
Ret sendPacket(QelHardDrive& drive, SCSICommand& command, RetryCounters& counters, bool waitWhenBusy) {
  for (;;) {
    command.scsiStatus = 0;
    command.srbStatus = 0;
    Ret ret = drive.scsiPassThruCommand(command);
    QelTracePrintf("Value of scsi.getScsiStatus = %d, scsi.getSrbStatus  = %d", command.getScsiStatus(),
                   command.getSrbStatus());
    if (ret.getReturn() != RETURN_SUCCESS) {
      if (waitWhenBusy && ret.getAPIReturn() == kApiBusy && counters.waits < kWaitsPerRun) {
        StorDebugTracer waitTracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::flashSataHarddrive() busy wait");
        MilliSleep(kBusyWaitMs);
        ++counters.waits;
        continue;
      }
      firmwareFailureLines(ret, "qualifier  = ");
      return ret;
    }
    if (command.getSrbStatus() == kSrbSuccess) {
      QelTracePrintf(" scsiPassThruCommand- successful");
      return ret;
    }
    const bool checkCondition = command.getScsiStatus() == kCheckCondition;
    const unsigned int senseKey = command.getSenseData()->getByte(2) & 0x0F;
    if (checkCondition && senseKey > kSenseNotReady) return refused();
    const bool again = (checkCondition && senseKey == kSenseNotReady) || command.getSrbStatus() == kSrbUnacknowledged;
    if (!again) return refused();
    // Not ready, or a packet the controller did not acknowledge: resent
    // while the run has retries left, then the download fails.
    if (counters.retries == kRetriesPerRun) {
      firmwareFailureLines(ret, "qualifier  = ");
      return refused();
    }
    ++counters.retries;
  }
}

}  // namespace

Ret QelHardDrive::readDriveFirmwareFile(const char* fileName, Buffer& image) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::readDriveFirmwareFile()");
  Ret ret(RETURN_SUCCESS);
  unsigned long bytesRead = 0;
  switch (readFirmwareFile(fileName, image, bytesRead)) {
    case FirmwareFileRead::Read:
      QelTracePrintf("File size  = %d", static_cast<int>(bytesRead));
      break;
    case FirmwareFileRead::Missing:
    case FirmwareFileRead::ShortRead:
      QEL_API_ERROR(ret, "QelHardDrive::readDriveFirmwareFile()", REZ_STS_IMAGE_FILE_MISSING);
      break;
    case FirmwareFileRead::NoMemory:
      ret.setReturn(RETURN_RESOURCE);
      break;
  }
  return ret;
}

Ret QelHardDrive::loadFirmwareImage(const char* fileName) {
  // Read afresh on every download: a file name says nothing of the bytes
  // behind it (a staged file grows between calls, an image is replaced in
  // place), and a download must send the file as it is now.
  Ret ret = readDriveFirmwareFile(fileName, imageBuffer);
  if (ret.getReturn() != RETURN_SUCCESS) {
    imageBuffer.Alloc(0, false);
    return ret;
  }
  return ret;
}

Ret QelHardDrive::flashSasHarddrive(const char* fileName, unsigned long packetSize, unsigned char mode) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::flashSASHarddrive()");
  if (packetSize == 0) return badParameter("packetSize is 0", packetSize);
  Ret ret = loadFirmwareImage(fileName);
  if (ret.getReturn() != RETURN_SUCCESS) return ret;
  const unsigned long size = imageBuffer.Size();
  if (size > kSasImageLimit || std::min(packetSize, size) > kSasLengthLimit) {
    return badParameter("image is beyond the WRITE BUFFER offset", size);
  }
  RetryCounters counters;
  for (unsigned long offset = 0; offset < size;) {
    const unsigned long piece = std::min(packetSize, size - offset);
    SCSICommand command;
    command.initWriteBuffer(mode, piece);
    if (packetSize > size - offset) traceCommandBytes(command, 6, 8);
    putBigEndian(command.cdb, 3, 3, offset);
    traceCommandBytes(command, 3, 5);
    command.setWriteData(Buffer(piece, imageBuffer.CPtr() + offset));
    ret = sendPacket(*this, command, counters, false);
    if (ret.getReturn() != RETURN_SUCCESS) return ret;
    offset += piece;
  }
  return ret;
}

Ret QelHardDrive::flashSataHarddrive(const char* fileName, unsigned long packetSize, unsigned char mode) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::flashSataHarddrive()");
  if (packetSize < kBlock) return badParameter("packetSize is less than one block", packetSize);
  const unsigned long blocksPerPacket = std::min(packetSize / kBlock, kSataCountLimit);
  Ret ret = loadFirmwareImage(fileName);
  if (ret.getReturn() != RETURN_SUCCESS) return ret;
  const unsigned long size = imageBuffer.Size();
  if (size % kBlock != 0) return badParameter("image is not a whole number of blocks", size);
  const unsigned long blocks = size / kBlock;
  if (blocks > kSataBlockLimit) return badParameter("image is beyond the DOWNLOAD MICROCODE offset", size);
  RetryCounters counters;
  for (unsigned long block = 0; block < blocks;) {
    const unsigned long count = std::min(blocksPerPacket, blocks - block);
    SCSICommand command;
    command.initAtaPassthrough12DownloadMicrocode(mode, count);
    if (blocksPerPacket > blocks - block) traceCommandBytes(command, 4, 5);
    command.cdb.Ptr()[6] = static_cast<unsigned char>(block);
    command.cdb.Ptr()[7] = static_cast<unsigned char>(block >> 8);
    traceCommandBytes(command, 6, 7);
    command.setWriteData(Buffer(count * kBlock, imageBuffer.CPtr() + block * kBlock));
    StorDebugTracer sendTracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                               "QelHardDrive::flashSataHarddrive()calling scsiPassThruCommand() ");
    ret = sendPacket(*this, command, counters, true);
    if (ret.getReturn() != RETURN_SUCCESS) return ret;
    block += count;
  }
  return ret;
}

namespace {

// The download loop when the drive has the interface it is written for.
template <class Loop>
Ret downloadOverInterface(const QelHardDrive& drive, EnumChannelType wanted, const char* otherText, Loop&& loop) {
  if (drive.getInterfaceType() != wanted) return notOfType(otherText, drive.getInterfaceType());
  Ret ret = loop();
  if (ret.getReturn() == RETURN_SUCCESS) QelTracePrintf(" scsiPassThruCommand- successful");
  return ret;
}

}  // namespace

Ret QelHardDrive::upgradeSASDriveFirmware(const char* fileName, unsigned long packetSize, unsigned char mode) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::upgradeSASDriveFirmware()");
  return downloadOverInterface(*this, CHANNEL_TYPE_SAS, "Hard drive is not SAS",
                               [&] { return flashSasHarddrive(fileName, packetSize, mode); });
}

Ret QelHardDrive::upgradeSATADriveFirmware(const char* fileName, unsigned long packetSize, unsigned char mode) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::upgradeSATADriveFirmware()");
  // What the drive announces is only logged; the download does not depend on it.
  constexpr unsigned long kAta8 = 0x100, kMode3 = 0x10;
  unsigned long word = 0;
  GetSataIdentifyWord(80, &word);
  if ((word & kAta8) != 0) {
    QelErrorPrintf(__FILE__, __LINE__, "*** Bad Parameter: %s, paramValue=%d ***", "ATA 8 is supported",
                   static_cast<int>(word));
    word = 0;
    GetSataIdentifyWord(120, &word);
    if ((word & kMode3) != 0) {
      QelErrorPrintf(__FILE__, __LINE__, "*** Bad Parameter: %s, paramValue=%d ***", "Mode 3 is supported",
                     static_cast<int>(word));
    }
  }
  return downloadOverInterface(*this, CHANNEL_TYPE_SATA, "Hard drive is not SATA",
                               [&] { return flashSataHarddrive(fileName, packetSize, mode); });
}

Ret QelHardDrive::identifyData(SCSICommand& identify) {
  identify.initAtaPassthrough12IdentifyDevice();
  return scsiPassThruCommand(identify);
}

Ret QelHardDrive::GetSataIdentifyWord(unsigned long index, unsigned long* word) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::GetAtaIdentifyWord()");
  Ret ret(RETURN_SUCCESS);
  if (word == nullptr) {
    QEL_BAD_PARAMETER(ret, "*word is NULL", 0);
    return ret;
  }
  if (index >= kIdentifyWords) return badParameter("index is beyond the identify data", index);
  if (getInterfaceType() != CHANNEL_TYPE_SATA) return notOfType("Hard drive is not SATA", 0);
  SCSICommand identify;
  ret = identifyData(identify);
  if (ret.getReturn() != RETURN_SUCCESS) return ret;
  QelTracePrintf(" doScsiPassThru- successful");
  *word = identify.readData.getByte(2 * index) + 256ul * identify.readData.getByte(2 * index + 1);
  QelTracePrintf("Value of Word %x = %x", static_cast<unsigned>(index), static_cast<unsigned>(*word));
  return ret;
}

Ret QelHardDrive::GetSataIdentifyFirmware(char* revision) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelHardDrive::GetSataIdentifyFirmware()");
  Ret ret(RETURN_SUCCESS);
  if (revision == nullptr) {
    QEL_BAD_PARAMETER(ret, "*word is NULL", 0);
    return ret;
  }
  if (getInterfaceType() != CHANNEL_TYPE_SATA) return notOfType("Hard drive is not SATA", 0);
  SCSICommand identify;
  Ret sent = identifyData(identify);
  if (sent.getReturn() != RETURN_SUCCESS) {
    ret.setReturn(RETURN_API);
    ret.setAPIReturn(sent.getReturn());
    QelErrorPrintf(__FILE__, __LINE__, "*** REZ API Error: %s rezStatus=%d ***", "doScsiPassThru - failed",
                   RETURN_API);
    return ret;
  }
  QelTracePrintf(" doScsiPassThru- successful");
  constexpr unsigned long kRevisionAt = 46, kRevisionBytes = 8;
  for (unsigned long i = 0; i < kRevisionBytes; ++i) {
    revision[i] = static_cast<char>(identify.readData.getByte(kRevisionAt + i));
    QelTracePrintf("Value of Word %x = %x", static_cast<unsigned>(kRevisionAt + i),
                   static_cast<unsigned>(static_cast<unsigned char>(revision[i])));
  }
  return ret;
}

STOR_NAMESPACE_END
