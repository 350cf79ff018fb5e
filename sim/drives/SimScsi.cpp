/*
 * Answers SCSI requests that reach a drive by two routes, the generic node's ioctls and the
 * controller's raw request, and logs each accepted request before answering it. On both routes an
 * enabled target model computes the answer; otherwise canned bytes and statuses are copied out.
 * The raw route first uses up the model's scripted outcomes, then tries a firmware download, then
 * the ordinary command. An enclosure processor is tried only when no modelled drive has the
 * address, and a command it does not take falls through to the canned answer.
 */
#include "sim/drives/SimScsi.h"

#include <errno.h>
#include <scsi/sg.h>
#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/drives/SimDeviceAnswer.h"
#include "sim/drives/SimFirmwareDownload.h"
#include "sim/drives/SimTargetModel.h"
#include "sim/enclosures_sas/SimExpanderDownload.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// Returns 0 once the request has been answered, even when the SCSI status inside it reports an
// error; an errno means the ioctl itself was turned down. Scripted outcomes are not consumed on
// this route.
int SimScsi::genericIoctl(SimDrive& drive, int host, unsigned long request, void* arg) {
  if (request == SG_GET_SCSI_ID) {
    auto* id = static_cast<sg_scsi_id*>(arg);
    memset(id, 0, sizeof *id);
    id->host_no = host;
    // The generic node numbers channels one above the drive's bus, so bus 0 appears as channel 1.
    // The raw request uses the bus number unchanged.
    id->channel = static_cast<int>(drive.bus) + 1;
    id->scsi_id = static_cast<int>(drive.target);
    id->lun = static_cast<int>(drive.lun);
    return 0;
  }
  if (request != SG_IO) return ENOTTY;
  auto* io = static_cast<sg_io_hdr_t*>(arg);
  if (io->interface_id != 'S') return ENOSYS;
  SimScsiRecord record;
  record.viaGeneric = true;
  record.direction = io->dxfer_direction;
  record.channel = drive.bus + 1;
  record.target = drive.target;
  record.lun = drive.lun;
  record.cdb.assign(io->cmdp, io->cmdp + io->cmd_len);
  record.dataLength = io->dxfer_len;
  log.push_back(record);

  if (drive.model.enabled) {
    SimTargetReply reply = simAnswerDeviceScsi(drive, io->cmdp, io->cmd_len);
    // Only a reading direction copies data back, so a write never has its buffer overwritten.
    const bool reads = io->dxfer_direction == SG_DXFER_TO_FROM_DEV || io->dxfer_direction == SG_DXFER_FROM_DEV;
    size_t n = reads ? std::min<size_t>(reply.data.size(), io->dxfer_len) : 0;
    if (n != 0) memcpy(io->dxferp, reply.data.data(), n);
    // The residual is what a read left unfilled: 36 bytes into a 96-byte buffer leave 60. For
    // other directions it is 0.
    io->resid = static_cast<int>(io->dxfer_len - (reads ? n : io->dxfer_len));
    io->status = reply.status;
    // The masked status is the SCSI status shifted right by one, so CHECK CONDITION, 2, becomes 1.
    io->masked_status = static_cast<unsigned char>(reply.status >> 1);
    size_t senseBytes = io->sbp != nullptr ? std::min<size_t>(reply.sense.size(), io->mx_sb_len) : 0;
    if (senseBytes != 0) memcpy(io->sbp, reply.sense.data(), senseBytes);
    io->sb_len_wr = static_cast<unsigned char>(senseBytes);
    return 0;
  }
  // Canned answer: the bytes are cut to the caller's buffer, but the residual and status come from
  // the drive's settings and are not derived from the copy.
  if (io->dxfer_direction == SG_DXFER_TO_FROM_DEV || io->dxfer_direction == SG_DXFER_FROM_DEV) {
    size_t n = std::min<size_t>(drive.data.size(), io->dxfer_len);
    if (n != 0) memcpy(io->dxferp, drive.data.data(), n);
  }
  io->resid = drive.resid;
  io->masked_status = drive.maskedStatus;
  io->status = static_cast<unsigned char>(drive.maskedStatus << 1);
  size_t senseBytes = std::min<size_t>(drive.sense.size(), io->mx_sb_len);
  if (senseBytes != 0 && io->sbp != nullptr) memcpy(io->sbp, drive.sense.data(), senseBytes);
  io->sb_len_wr = static_cast<unsigned char>(senseBytes);
  return 0;
}

namespace {


// The first enabled drive at the address wins. The pointer refers into the vector, so it holds
// only while the vector is not resized.
SimDrive* modelledDrive(std::vector<SimDrive>& drives, uint32_t bus, uint32_t target, uint32_t lun) {
  for (SimDrive& d : drives) {
    if (d.model.enabled && d.bus == bus && d.target == target && d.lun == lun) return &d;
  }
  return nullptr;
}

SimEnclosure* sesProcessor(std::vector<SimEnclosure>& enclosures, uint32_t bus, uint32_t target, uint32_t lun) {
  for (SimEnclosure& e : enclosures) {
    if (e.ses2 && e.bus == bus && e.target == target && e.lun == lun) return &e;
  }
  return nullptr;
}

// The firmware's reply block for a modelled drive: request status as a
// request block reports it (success, data length differs, error), with the
// sense-valid bit when sense bytes follow.
void answerFromModel(SimDrive& drive, const std::vector<uint8_t>& cdb, uint32_t direction, unsigned char* data,
                     uint32_t dataLength, unsigned char* reply) {
  SimTargetReply answer = simAnswerDeviceScsi(drive, cdb.data(), cdb.size());
  uint32_t moved = 0;
  if (direction == 0x40 && data != nullptr) {
    moved = static_cast<uint32_t>(std::min<size_t>(answer.data.size(), dataLength));
    if (moved != 0) memcpy(data, answer.data.data(), moved);
  } else if (direction == 0x80) {
    // Data-out is reported as moved in full; the model receives only the command bytes.
    moved = dataLength;
  }
  // A 36-byte INQUIRY reply into a 512-byte buffer moves 36 and reports "data length differs". A
  // non-zero SCSI status then replaces either result with an error, and the sense-valid bit is
  // added last so that the replacement does not drop it.
  uint32_t requestStatus = moved == dataLength ? kSrbSuccess : kSrbDataLengthDiffers;
  if (answer.status != 0) requestStatus = kSrbError;
  // Sense starts at offset 20 of the 52-byte reply, so 30 bytes end at 50 and stay inside it.
  size_t sense = std::min<size_t>(answer.sense.size(), 30);
  if (sense != 0) requestStatus |= kSrbSenseValid;
  setRecordU32(reply, 4, requestStatus);
  setRecordU32(reply, 8, answer.status);
  setRecordU32(reply, 12, moved);
  setRecordU32(reply, 16, static_cast<uint32_t>(sense));
  if (sense != 0) memcpy(reply + 20, answer.sense.data(), sense);
}

// A scripted outcome: no data moves.
void answerScripted(const SimScsiOutcome& outcome, unsigned char* reply) {
  const size_t sense = std::min<size_t>(outcome.sense.size(), 30);
  setRecordU32(reply, 0, outcome.firmwareStatus);
  setRecordU32(reply, 4, outcome.requestStatus | (sense != 0 ? kSrbSenseValid : 0));
  setRecordU32(reply, 8, outcome.scsiStatus);
  setRecordU32(reply, 16, static_cast<uint32_t>(sense));
  if (sense != 0) memcpy(reply + 20, outcome.sense.data(), sense);
}

}  // namespace

// The buffer holds the request followed directly by the reply, so it must have room for
// requestSize + 52 bytes.
int SimScsi::rawRequest(const SimRawAnswer& answer, std::vector<SimDrive>& drives,
                        std::vector<SimEnclosure>& enclosures, unsigned char* buffer) {
  if (!answer.supported) return ENOTTY;
  uint32_t requestSize = recordU32(buffer, 24);
  // The longer form adds 12 bytes for one data segment: a 64-bit address at 56 and a 32-bit length
  // at 64. The shorter form carries no data, so its length is taken as 0.
  if (requestSize != 56 && requestSize != 68) return EINVAL;
  SimScsiRecord record;
  record.direction = static_cast<int>(recordU32(buffer, 20));
  record.channel = recordU32(buffer, 4);
  record.target = recordU32(buffer, 8);
  record.lun = recordU32(buffer, 12);
  // The command field is 16 bytes long, so a larger stated length is capped to keep the copy
  // within it.
  uint32_t cdbLength = std::min<uint32_t>(recordU32(buffer, 32), 16);
  record.cdb.assign(buffer + 36, buffer + 36 + cdbLength);
  record.requestSize = requestSize;
  uint32_t dataLength = requestSize == 68 ? recordU32(buffer, 64) : 0;
  record.dataLength = dataLength;
  log.push_back(record);

  if (SimDrive* drive = modelledDrive(drives, record.channel, record.target, record.lun)) {
    auto* data = requestSize == 68 ? reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(recordU64(buffer, 56)))
                                   : nullptr;
    unsigned char* reply = buffer + requestSize;
    memset(reply, 0, 52);
    // Each scripted outcome serves exactly one command and takes precedence over everything the
    // model would do, including recording a download.
    if (!drive->model.outcomes.empty()) {
      answerScripted(drive->model.outcomes.front(), reply);
      drive->model.outcomes.pop_front();
      return 0;
    }
    // A download that is not flagged as data-out gets null data, so no bytes are taken and the
    // reply reports a length difference.
    const bool dataOut = recordU32(buffer, 20) == 0x80;
    if (simAnswerFirmwareDownload(drive->model, record.cdb, dataOut ? data : nullptr, dataLength, reply)) return 0;
    answerFromModel(*drive, record.cdb, recordU32(buffer, 20), data, dataLength, reply);
    return 0;
  }
  if (SimEnclosure* enclosure = sesProcessor(enclosures, record.channel, record.target, record.lun)) {
    auto* data = requestSize == 68 ? reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(recordU64(buffer, 56)))
                                   : nullptr;
    unsigned char* reply = buffer + requestSize;
    memset(reply, 0, 52);
    const bool dataOut = recordU32(buffer, 20) == 0x80;
    if (simEnclosureTakesDownload(*enclosure, record.cdb, dataOut ? data : nullptr, dataLength, reply)) return 0;
  }
  // Canned answer for an address nobody above has served. Data is copied only for a data-in
  // request with a segment, and never beyond its length.
  if (requestSize == 68 && record.direction == 0x40 && !answer.data.empty()) {
    auto* data = reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(recordU64(buffer, 56)));
    memcpy(data, answer.data.data(), std::min<size_t>(answer.data.size(), dataLength));
  }
  unsigned char* reply = buffer + requestSize;
  memset(reply, 0, 52);
  setRecordU32(reply, 0, answer.firmwareStatus);
  setRecordU32(reply, 4, answer.requestStatus);
  setRecordU32(reply, 8, answer.scsiStatus);
  // A negative transferLength stands for "all of it" and reports the requested length.
  setRecordU32(reply, 12, answer.transferLength >= 0 ? static_cast<uint32_t>(answer.transferLength) : dataLength);
  // The announced sense length is set independently of the bytes copied below, so the two can
  // differ.
  setRecordU32(reply, 16, answer.announcedSense);
  if (!answer.sense.empty()) memcpy(reply + 20, answer.sense.data(), std::min<size_t>(answer.sense.size(), 30));
  return 0;
}

}  // namespace rezsim
STOR_NAMESPACE_END
