/*
 * Recognises the two firmware download commands, keeps what arrived with them and fills in the
 * controller's reply block. simAnswerFirmwareDownload decodes the command, works out how many
 * bytes it calls for and lets simTakeDataOut copy them and set the status, then appends the record
 * to the target's downloads. The reply writers set single words and leave the rest alone, so the
 * caller clears the block first.
 */
#include "sim/drives/SimFirmwareDownload.h"

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/drives/SimTargetModel.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint8_t kWriteBuffer = 0x3B, kDownloadMicrocode = 0x92;
constexpr uint32_t kBlock = 512;

// Folds the bytes in most significant first: 00 10 00 gives 4096. The result holds four bytes at
// most.
uint32_t bigEndian(const uint8_t* bytes, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

bool simParseWriteBuffer(const std::vector<uint8_t>& cdb, SimFirmwareDownload& download) {
  if (cdb.size() < 10 || cdb[0] != kWriteBuffer) return false;
  download.mode = cdb[1] & 0x1F;
  download.bufferId = cdb[2];
  download.offset = bigEndian(&cdb[3], 3);
  download.length = bigEndian(&cdb[6], 3);
  return true;
}

void simRefuseIllegalRequest(unsigned char* reply, uint8_t asc) { simCheckCondition(reply, 5, asc); }

void simCheckCondition(unsigned char* reply, uint8_t senseKey, uint8_t asc) {
  // Byte 7 counts the bytes after it: 8 + 10 gives the 18 bytes announced in word 16.
  uint8_t sense[18] = {0x70, 0, senseKey, 0, 0, 0, 0, 10, 0, 0, 0, 0, asc, 0};
  setRecordU32(reply, 4, kSrbError | kSrbSenseValid);
  setRecordU32(reply, 8, 2);
  setRecordU32(reply, 16, sizeof sense);
  memcpy(reply + 20, sense, sizeof sense);
}

bool simTakeDataOut(SimFirmwareDownload& download, uint32_t expected, const uint8_t* data, uint32_t dataLength,
                    unsigned char* reply) {
  // Null data counts as zero bytes. A command naming 4096 bytes that brings 1024 keeps the 1024,
  // reports them as moved and returns false.
  const uint32_t moved = data != nullptr ? std::min(expected, dataLength) : 0;
  if (moved != 0) download.bytes.assign(data, data + moved);
  const bool whole = moved == dataLength && moved == expected;
  setRecordU32(reply, 4, whole ? kSrbSuccess : kSrbDataLengthDiffers);
  setRecordU32(reply, 8, 0);
  setRecordU32(reply, 12, moved);
  return whole;
}

bool simAnswerFirmwareDownload(SimTargetModel& model, const std::vector<uint8_t>& cdb, const uint8_t* data,
                               uint32_t dataLength, unsigned char* reply) {
  SimFirmwareDownload download;
  uint32_t expected = 0;
  if (simParseWriteBuffer(cdb, download)) {
    expected = download.length;
  } else if (cdb.size() >= 12 && cdb[0] == kAtaPassThrough12 && cdb[9] == kDownloadMicrocode) {
    if (!model.sata) return false;  // a SAS drive aborts ATA commands
    download.ata = true;
    download.mode = cdb[3];
    // Byte 5 is the high half of the block count: 2 and 0 mean two blocks, so 1024 bytes are
    // expected.
    download.length = cdb[4] | (static_cast<uint32_t>(cdb[5]) << 8);
    download.offset = cdb[6] | (static_cast<uint32_t>(cdb[7]) << 8);
    expected = download.length * kBlock;
    // PIO data-out, transfer to the device, length in blocks of the count.
    if (cdb[1] != 0x0A || cdb[2] != 0x06) {
      simRefuseIllegalRequest(reply, kSimInvalidFieldInCdb);
      return true;
    }
  } else {
    return false;
  }
  // A refused command returns before the push below and leaves no record.
  if (expected == 0) {
    simRefuseIllegalRequest(reply, kSimInvalidFieldInCdb);
    return true;
  }
  // The result is not needed here: a download of the wrong size is recorded too, with the bytes
  // that were taken.
  simTakeDataOut(download, expected, data, dataLength, reply);
  model.downloads.push_back(download);
  return true;
}

SimScsiOutcome simNotReadyOutcome() {
  SimScsiOutcome outcome;
  outcome.requestStatus = 6;
  outcome.scsiStatus = 2;
  outcome.sense = {0x70, 0, 2, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x04, 0x01};
  return outcome;
}

SimScsiOutcome simRequestStatusOutcome(uint32_t requestStatus) {
  SimScsiOutcome outcome;
  outcome.requestStatus = requestStatus;
  return outcome;
}

}  // namespace rezsim
STOR_NAMESPACE_END
