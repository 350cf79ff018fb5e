#pragma once
// Codes and offsets that many of the simulator's handlers share: what the
// controller and its driver put on the wire. Codes a single handler alone
// uses stay in its own file.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// Bytes of a FIB's header.
constexpr size_t kFibHeader = 32;
// FIB 500: the class word of container sub-commands; the data area of a FIB
// and the method and handle words of a device request in it.
constexpr uint32_t kContainerConfig = 2;
constexpr size_t kData = 32;
constexpr size_t kMethod = 40;
constexpr size_t kHandle = 44;
constexpr uint32_t kBatteryMethod = 3;

// Container-command reply status.
constexpr uint32_t kSuccess = 218, kFailed = 219, kCommandNotSupported = 226;
// Firmware status of a request the controller does not support (ST_NOTSUPP).
constexpr uint32_t kNotSupported = 10004;
// The firmware's error code of a locked container.
constexpr uint32_t kLocked = 3;

// Device request status (errno-like) and one the host does not know.
constexpr uint32_t kOk = 0, kIo = 5, kInvalid = 22;
constexpr uint32_t kUnknownStatus = 1;

// Task states of a running, suspended and aborted job, and of one that
// ended without doing its work.
constexpr uint32_t kRunning = 102, kSuspended = 101, kAborted = 4, kDoneWithErrors = 2;

// Firmware container types.
constexpr uint32_t kVolume = 1, kMirror = 2, kStripe = 3, kRaid5 = 4, kRaid5ee = 15, kRaid6 = 18;
// Firmware bus type of a serial SCSI bus, as the bus information gives it
// per bus and a device probe gives it per drive.
constexpr uint32_t kSerialScsiBusType = 12;
// Firmware device types of a serial ATA drive on a serial SCSI channel and
// of a serial SCSI drive.
constexpr uint32_t kSataOnSasDevice = 2;
constexpr uint32_t kSasDevice = 3;

// SCSI request block status of a raw request's reply.
constexpr uint32_t kSrbSuccess = 1, kSrbError = 4, kSrbDataLengthDiffers = 0x12, kSrbSenseValid = 0x80;
// SCSI operation code of the 12-byte ATA pass-through.
constexpr uint8_t kAtaPassThrough12 = 0xA1;

// Sectors before a slice's data; sectors the controller keeps for its
// metadata at the end of a drive; the signature of a split mirror's
// partitions; an empty enclosure slot entry.
constexpr uint64_t kDataStart = 128;
constexpr uint64_t kMetadataAtEnd = 2048;
constexpr uint32_t kSplitSignature = 0x53504C54u;
constexpr uint32_t kEmptySlot = 0xFFFFFFFFu;

// Bytes of a history log the controller hands over per request.
constexpr uint32_t kHistoryChunk = 432;

// The supplement's third options word; the event kind of an API report.
constexpr size_t kSupplementOptions3 = 144;
constexpr uint32_t kAifApiReport = 3;

}  // namespace rezsim
STOR_NAMESPACE_END
