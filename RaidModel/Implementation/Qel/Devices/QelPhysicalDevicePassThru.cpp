// Raw commands to a physical device: a SCSI command (with the controller's
// pass-through size limit and the request-block and SCSI status rules, and a
// dump of the command into the error log when it fails) and an ATA command.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RaidLib/Util/SATACommand.h"
#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "rezapi/exports/passthrough/RezPassThrough.h"
#include "rezapi/vocabulary/RezStatus.h"

// Carries raw SCSI and ATA commands to the device behind the attachment and turns the outcome into
// a Ret. Both entry points start from a success result, check the device and channel, pick buffer
// and direction from the command, and make one call into the API. The SCSI path adds a size check
// before the call, a ruling on the two status values after it, and a dump when the call or the
// command fails. The ATA path maps the call's status directly and treats a short read as an error.
STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int kSrbFailed = 4, kSrbDataLengthDiffers = 0x12, kSrbSuccessAlt = 0x23;
constexpr unsigned int kScsiGood = 0, kScsiCheckCondition = 2;
constexpr unsigned int kStsPassthroughTooLong = 730;
constexpr unsigned int kStsNotSupported = 31;
constexpr unsigned int kStsBufferTooSmall = 5;
constexpr unsigned long kSenseDumpMin = 18, kSenseDumpMax = 23;
constexpr int kScsiRefused = 6;  // a positive code: the API did not carry the command

// Directions 0, 2 and 4 read, 1 and 3 write; any other value matches neither test and is sent with
// no data buffer.
bool readsFromDevice(EnumDirection d) { return d == 0 || d == 2 || d == 4; }
bool writesToDevice(EnumDirection d) { return d == 1 || d == 3; }

// "<label>" followed by count bytes as "%02x" separated by blanks.
void dumpBytes(const char* label, const unsigned char* bytes, unsigned long count) {
  char line[16 + 3 * 32] = {};
  size_t used = static_cast<size_t>(snprintf(line, sizeof line, "%s", label));
  // A further byte needs up to three characters and a terminator, so the loop stops while they
  // still fit. With the 12-character label of the sense dump, 23 bytes end at 12 + 2 + 22 * 3 = 80
  // of the 112 characters.
  for (unsigned long i = 0; i < count && used + 4 < sizeof line; ++i) {
    used += static_cast<size_t>(snprintf(line + used, sizeof line - used, i == 0 ? "%02x" : " %02x", bytes[i]));
  }
  QelExtraErrorPrintf("%s", line);
}

// Rounds the length down to 16, 12, 10 or 6, so the dump never reads past the CDB: 11 bytes give
// 10, 14 give 12. Below 6 the result is 0 and the caller prints no CDB line.
unsigned long cdbDumpLength(unsigned long length) {
  if (length > 15) return 16;
  if (length > 11) return 12;
  if (length > 9) return 10;
  if (length > 5) return 6;
  return 0;
}

}  // namespace

// On false the result already holds the error, so callers return at once.
bool QelPhysicalDeviceAttach::hasDeviceAndChannel(Ret& result) const {
  if (device == nullptr) {
    QEL_BAD_PARAMETER(result, "pDevice==NULL", 0);
    return false;
  }
  if (channel == nullptr) {
    QEL_BAD_PARAMETER(result, "pChannel==NULL", 0);
    return false;
  }
  return true;
}

void QelPhysicalDeviceAttach::doScsiPassThru(SCSICommand& command, Ret& result) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelPhysicalDeviceAttach::doScsiPassThru()");
  result = Ret(RETURN_SUCCESS);
  if (!hasDeviceAndChannel(result)) return;
  Adapter* owner = channel->getAdapter();
  if (owner == nullptr) {
    QEL_BAD_PARAMETER(result, "pAdapter==NULL", 0);
    return;
  }

  unsigned char* data = nullptr;
  unsigned int dataLength = 0;
  REZ_SCSI_DATA_DIR direction = REZ_SCSI_DATA_NONE;
  if (readsFromDevice(command.direction)) {
    data = command.readData.Ptr();
    dataLength = static_cast<unsigned int>(command.readData.Size());
    direction = REZ_SCSI_DATA_IN;
  } else if (writesToDevice(command.direction)) {
    data = command.writeData.Ptr();
    dataLength = static_cast<unsigned int>(command.writeData.Size());
    direction = REZ_SCSI_DATA_OUT;
  }
  // The caller asks for sense data by sizing the buffer; with an empty one the call gets a 0 flag
  // and a null pointer.
  const bool senseWanted = command.senseData.Size() != 0;
  if (senseWanted) command.senseData.Clear();

  // Nothing is sent when the data exceeds the limit. The limit goes back in the unsigned return so
  // the caller can see what would fit; a length equal to it passes.
  if (owner->maxPassthroughBufferSize < dataLength) {
    QEL_API_ERROR(result, "dataLength is greater than getMaxPassthroughBufferSize()", kStsPassthroughTooLong);
    QelExtraErrorPrintf("dataLength: %d\tgetMaxPassthroughBufferSize(): %d", static_cast<int>(dataLength),
                        static_cast<int>(owner->maxPassthroughBufferSize));
    result.setUnsignedReturn(owner->maxPassthroughBufferSize);
    return;
  }

  // Cleared so the ruling and the dump below cannot pick up values from an earlier use of the same
  // command object.
  command.scsiStatus = 0;
  command.srbStatus = 0;
  unsigned int status = 0;
  {
    StorDebugTracer sendTracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                               "QelPhysicalDeviceAttach::doScsiPassThru() calling RezSendScsiCommand()");
    unsigned int transferred = dataLength;
    unsigned int senseReturned = 0;
    status = RezSendScsiCommand(adapter != nullptr ? adapter->getHandle() : nullptr, rezDevice(),
                                static_cast<unsigned int>(command.cdb.Size()), command.cdb.Ptr(), &transferred, data,
                                dataLength, direction, senseWanted ? 1 : 0, &senseReturned,
                                senseWanted ? command.senseData.Ptr() : nullptr,
                                static_cast<unsigned int>(command.senseData.Size()), &command.scsiStatus,
                                &command.srbStatus);
  }
  // Both failing branches run on into the dump, and success is the one early exit. A refused call
  // returns kScsiRefused, a command judged as failed returns RETURN_MORE_INFO.
  if (status != REZ_STS_SUCCESS) {
    QEL_API_ERROR(result, "RezSendScsiCommand()", status);
    result.setReturn(kScsiRefused);
  } else {
    const unsigned int srb = command.srbStatus;
    bool succeeded;
    // The request-block status decides first: the three success codes win whatever the SCSI status
    // says, and 4 fails even with SCSI status 0. Other codes leave the decision to the SCSI
    // status, where 2 (check condition) also counts as success.
    if (srb == kSrbSuccess || srb == kSrbDataLengthDiffers || srb == kSrbSuccessAlt) {
      succeeded = true;
    } else if (srb == kSrbFailed) {
      succeeded = false;
    } else {
      succeeded = command.scsiStatus == kScsiGood || command.scsiStatus == kScsiCheckCondition;
    }
    if (succeeded) return;
    QelExtraErrorPrintf("RezSendScsiCommand(),srbStatus = %x scsiStatus = %x", command.srbStatus,
                        command.scsiStatus);
    result.setReturn(RETURN_MORE_INFO);
  }

  // The dump of the failed command.
  const Buffer& sense = command.senseData;
  QelExtraErrorPrintf("Scsi Status : %d, srb status : %d, senseKey : %d", static_cast<int>(command.scsiStatus),
                      static_cast<int>(command.srbStatus), senseWanted ? (sense.getByte(2) & 0x0F) : 0);
  QelExtraErrorPrintf("Adapter: %d,  Bus: %d,  ID: %d", static_cast<int>(owner->getAddr2().adapterID),
                      static_cast<int>(channel->getAddr2().channelID), static_cast<int>(device->getAddr2().deviceID));
  const unsigned long cdbBytes = cdbDumpLength(command.cdb.Size());
  if (cdbBytes != 0) dumpBytes("CDB: ", command.cdb.CPtr(), cdbBytes);
  if (command.readData.Size() > 15) dumpBytes("Read Data: ", command.readData.CPtr(), 16);
  if (command.writeData.Size() > 15) dumpBytes("Write Data: ", command.writeData.CPtr(), 16);
  // The decoding reads up to byte 17, hence the minimum of 18 bytes. Bytes 15 to 17 join with the
  // highest first: 0x80, 0x00, 0x04 print as 0x800004.
  if (sense.Size() >= kSenseDumpMin) {
    QelExtraErrorPrintf("Sense Data Size = %02d", static_cast<int>(sense.Size()));
    // Never more than the buffer holds.
    dumpBytes("Sense Data: ", sense.CPtr(), std::min(sense.Size(), kSenseDumpMax));
    const unsigned int specific = (sense.getByte(15) << 16) | (sense.getByte(16) << 8) | sense.getByte(17);
    QelExtraErrorPrintf(
        "Request Sense: ErrorCode=0x%02x, SenseKey=0x%02x, ASC=0x%02x, ASCQ=0x%02x, fruCode=0x%02x, "
        "SenseKeySpecific=0x%06x",
        sense.getByte(0) & 0x7F, sense.getByte(2) & 0x0F, sense.getByte(12), sense.getByte(13), sense.getByte(14),
        specific);
  }
}

void QelPhysicalDeviceAttach::doSataPassThru(SATACommand& command, Ret& result) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelPhysicalDeviceAttach::doSataPassThru()");
  result = Ret(RETURN_SUCCESS);
  if (!hasDeviceAndChannel(result)) return;
  REZ_ATA_REGISTERS registers{};
  // The extended form takes 13 registers, the plain one 8; the rest stay zero from the
  // initialisation.
  if (command.extended) {
    registers.extended = 1;
    memcpy(registers.reg, command.registers, 13);
  } else {
    memcpy(registers.reg, command.registers, 8);
  }
  unsigned int direction = 0;
  void* data = nullptr;
  unsigned int length = 0;
  // Direction 0 becomes 1 and 1 becomes 2 for the API, anything else stays 0. An empty buffer
  // keeps its direction but goes out as null with length 0.
  if (command.dataDirection == 0) {
    direction = 1;
    if (command.readData.Ptr() != nullptr && command.readData.Size() != 0) {
      data = command.readData.Ptr();
      length = static_cast<unsigned int>(command.readData.Size());
    }
  } else if (command.dataDirection == 1) {
    direction = 2;
    if (command.writeData.Ptr() != nullptr && command.writeData.Size() != 0) {
      data = command.writeData.Ptr();
      length = static_cast<unsigned int>(command.writeData.Size());
    }
  }
  const unsigned int status =
      RezSendATACommand(adapter != nullptr ? adapter->getHandle() : nullptr, rezDevice(), &registers,
                        command.protocol, direction, command.lengthSetting, data, &length);
  switch (status) {
    case REZ_STS_SUCCESS:
      // The call may lower length to what arrived. For a 512-byte buffer and 256 bytes back, the
      // result is an error with 256 in its unsigned return.
      if (command.dataDirection == 0 && length < command.readData.Size()) {
        QEL_API_ERROR(result, "RezSendATACommand()", kStsBufferTooSmall);
        result.setUnsignedReturn(length);
      }
      break;
    case kStsNotSupported:
      result.setReturn(RETURN_NOT_SUPPORTED);
      result.setSignedReturn(static_cast<int>(kStsNotSupported));
      QelErrorPrintf(__FILE__, __LINE__, "*** Not Supported: %s, value=%d ***", "RezSendATACommand",
                     static_cast<int>(kStsNotSupported));
      break;
    default:
      QEL_API_ERROR(result, "RezSendATACommand()", status);
      break;
  }
}

STOR_NAMESPACE_END
