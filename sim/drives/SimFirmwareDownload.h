#pragma once
// Firmware downloads a simulated drive or enclosure processor takes through
// the controller's pass-through: SCSI WRITE BUFFER and ATA DOWNLOAD
// MICROCODE (in ATA PASS-THROUGH(12)), each kept as it arrived; and the
// pass-through outcomes tests script around them (a not-ready drive, a
// packet the controller did not acknowledge).

#include <stdint.h>

#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimTargetModel;
struct SimScsiOutcome;

struct SimFirmwareDownload {
  bool ata = false;        // DOWNLOAD MICROCODE; else WRITE BUFFER
  uint8_t mode = 0;        // WRITE BUFFER mode, or the subcommand (features)
  uint8_t bufferId = 0;    // WRITE BUFFER only
  uint32_t offset = 0;     // bytes (WRITE BUFFER) or blocks (DOWNLOAD MICROCODE)
  uint32_t length = 0;     // parameter list bytes, or the block count
  std::vector<uint8_t> bytes;  // the data-out the controller carried
};

// A WRITE BUFFER or DOWNLOAD MICROCODE to a modelled target: recorded in
// model.downloads and answered in the firmware's 52-byte reply block. False
// for every other command. The target takes only the bytes the command
// names; a data-out of another size completes with "data length differs".
bool simAnswerFirmwareDownload(SimTargetModel& model, const std::vector<uint8_t>& cdb, const uint8_t* data,
                               uint32_t dataLength, unsigned char* reply);

// The fields of a WRITE BUFFER command into download; false for any other
// command.
bool simParseWriteBuffer(const std::vector<uint8_t>& cdb, SimFirmwareDownload& download);
// Additional sense codes of an ILLEGAL REQUEST: an invalid field in the CDB
// or in the parameter list (the data-out).
constexpr uint8_t kSimInvalidFieldInCdb = 0x24, kSimInvalidFieldInParameterList = 0x26;
// Completes the firmware's reply block with CHECK CONDITION, ILLEGAL REQUEST
// and the additional sense code, in fixed-format sense.
void simRefuseIllegalRequest(unsigned char* reply, uint8_t asc);
// The same with any sense key.
void simCheckCondition(unsigned char* reply, uint8_t senseKey, uint8_t asc);
// Takes up to `expected` bytes of the data-out into download.bytes and
// completes the reply block: good when the data-out is exactly `expected`
// bytes (then true), else "data length differs".
bool simTakeDataOut(SimFirmwareDownload& download, uint32_t expected, const uint8_t* data, uint32_t dataLength,
                    unsigned char* reply);

// Scripted pass-through outcomes: a check condition with sense key 2 (not
// ready, becoming ready), and a request status with a good SCSI status.
SimScsiOutcome simNotReadyOutcome();
SimScsiOutcome simRequestStatusOutcome(uint32_t requestStatus);

}  // namespace rezsim
STOR_NAMESPACE_END
