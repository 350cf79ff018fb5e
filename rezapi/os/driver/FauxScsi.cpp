/*
 * Delivers one SCSI command to a drive behind the controller and brings back byte counts, statuses
 * and sense data; it also works the host adapter's flag and reset files. The device record becomes
 * a host, channel, target and lun address, which is matched to a SCSI generic node. If no node is
 * found, or the SG_IO attempt returns false, the same command goes as a raw block through the
 * controller's descriptor. The host number for the first route and the descriptor for the second
 * both come from the context's pCommContext. The return value tells whether the command was
 * delivered, while the drive's own verdict arrives in requestStatus.
 */
#include "rezapi/os/driver/FauxScsi.h"

#include <errno.h>
#include <fcntl.h>
#include <scsi/sg.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <new>
#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/driver/FauxCommContext.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/driver/FauxSysFiles.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

// SG_IO takes its timeout in milliseconds, so this is 60 seconds.
constexpr unsigned int kSgTimeoutMs = 60000;
constexpr unsigned char kAtaPassThrough12 = 0xA1;
constexpr unsigned char kAtaSecurityErase = 0xF4;
// Zero-based position of the ATA command register within the 12-byte pass-through CDB.
constexpr size_t kAtaCommandByte = 9;

struct ScsiAddress {
  int host, channel, target, lun;
};

int hostNumberOf(const REZAPI_CONTEXT* ctx) { return ctx->pCommContext != nullptr ? ctx->pCommContext->hostNumber : 0; }
// Without a channel the descriptor is -1, so the ioctl in sendRaw fails instead of reaching some
// unrelated open file.
int channelFd(const REZAPI_CONTEXT* ctx) { return ctx->pCommContext != nullptr ? ctx->pCommContext->fd : -1; }

// The generic node of the drive, "/dev/sgN"; empty when none is found.
std::string findGenericNode(const ScsiAddress& a) {
  char path[160];
  // The sysfs file holds the node's "major:minor" pair, and the minor is the N of /dev/sgN: "21:5"
  // gives "/dev/sg5". Once this file exists its answer is final; unreadable or malformed text
  // yields an empty name and the scan below is not tried.
  snprintf(path, sizeof path, "/sys/class/scsi_device/%d:%d:%d:%d/device/generic/dev", a.host, a.channel, a.target,
           a.lun);
  if (fauxPathExists(path)) {
    std::string text;
    if (!fauxReadFile(path, 10, text) || text.empty()) return std::string();
    int major = 0;
    int minor = 0;
    if (sscanf(text.c_str(), "%d:%d", &major, &minor) != 2 || minor < 0) return std::string();
    return "/dev/sg" + std::to_string(minor);
  }
  // Without the sysfs entry, each node is asked for its own address. The scan ends at the first
  // number that has no node, so a gap in the numbering hides later ones, while a node that cannot
  // be opened or queried is merely skipped.
  for (int i = 0;; ++i) {
    std::string node = "/dev/sg" + std::to_string(i);
    if (!fauxPathExists(node)) return std::string();
    FauxDescriptor fd(osDriver().open(systemPath(node).c_str(), O_RDONLY, 0));
    if (!fd.valid()) continue;
    sg_scsi_id id{};
    if (osDriver().ioctl(fd.get(), SG_GET_SCSI_ID, &id) != 0) continue;
    if (id.host_no == a.host && id.channel == a.channel && id.scsi_id == a.target && id.lun == a.lun) return node;
  }
}

bool isSecurityErase(unsigned int cdbLength, const unsigned char* cdb) {
  // The length test comes first so that byte 9 is read only when the CDB has at least ten bytes.
  return cdbLength > kAtaCommandByte && cdb[0] == kAtaPassThrough12 && cdb[kAtaCommandByte] == kAtaSecurityErase;
}

// One command through SG_IO; false when the raw path has to take over.
bool sendThroughGeneric(const std::string& node, unsigned int cdbLength, const unsigned char* cdb,
                        unsigned int* transferred, void* data, unsigned int dataLength, REZ_SCSI_DATA_DIR direction,
                        int wantSense, unsigned int* senseLength, void* sense, unsigned int senseSize,
                        unsigned int* requestStatus) {
  FauxDescriptor fd(osDriver().open(systemPath(node).c_str(), direction == REZ_SCSI_DATA_OUT ? O_RDWR : O_RDONLY, 0));
  if (!fd.valid()) return false;
  // A security erase is never sent through SG_IO; returning false here hands it to sendRaw.
  if (isSecurityErase(cdbLength, cdb)) return false;

  sg_io_hdr_t io;
  memset(&io, 0, sizeof io);
  io.interface_id = 'S';
  // For reads, SG_DXFER_TO_FROM_DEV makes the sg driver copy the caller's buffer in first, so
  // after a short transfer the bytes beyond the received data keep their old contents.
  io.dxfer_direction = direction == REZ_SCSI_DATA_NONE  ? SG_DXFER_NONE
                       : direction == REZ_SCSI_DATA_IN ? SG_DXFER_TO_FROM_DEV
                                                       : SG_DXFER_TO_DEV;
  io.cmd_len = static_cast<unsigned char>(cdbLength);
  io.mx_sb_len = static_cast<unsigned char>(senseSize);
  io.iovec_count = 0;
  io.dxfer_len = dataLength;
  io.dxferp = data;
  io.cmdp = const_cast<unsigned char*>(cdb);
  io.sbp = static_cast<unsigned char*>(sense);
  io.timeout = kSgTimeoutMs;
  // A failed ioctl is not reported as an error of its own: false makes faux_SendScsiCommand submit
  // the command again by the raw route.
  if (osDriver().ioctl(fd.get(), SG_IO, &io) != 0) {
    RezUxDbgFilePrintf(FAUX_IOCTL, 2, "-- faux_SendScsiCommand, SG_IO on %s failed, errno=%d\n", node.c_str(), errno);
    return false;
  }
  // resid is the part of the request that was not transferred: 4096 bytes asked with a resid of
  // 3584 reports 512.
  if (transferred != nullptr) *transferred = dataLength - static_cast<unsigned int>(io.resid);
  if (requestStatus != nullptr) *requestStatus = fauxScsiRequestStatus(io.masked_status);
  if (wantSense != 0 && senseLength != nullptr) *senseLength = io.sb_len_wr;
  return true;
}

// Builds the request block and its reply area in one buffer, sends it with a single ioctl, then
// decodes the reply. The output arguments are written only after both the ioctl and the firmware
// status have shown success.
unsigned int sendRaw(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, unsigned int cdbLength,
                     const unsigned char* cdb, unsigned int* transferred, void* data, unsigned int dataLength,
                     REZ_SCSI_DATA_DIR direction, int wantSense, unsigned int* senseLength, void* sense,
                     unsigned int senseSize, unsigned int* scsiStatus, unsigned int* requestStatus) {
  const bool withData = direction != REZ_SCSI_DATA_NONE;
  // The data form is longer because it carries the buffer's address and length: 68 + 52 = 120
  // bytes in all, against 56 + 52 = 108 without data.
  const size_t requestSize = withData ? RAW_SRB_SIZE_DATA : RAW_SRB_SIZE_NO_DATA;
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[requestSize + RAW_REPLY_SIZE]);
  if (!buffer) return 91;
  // The CDB field has 16 bytes, from offset 36 up to the count at 52, so a longer CDB would
  // overwrite the fields that follow it.
  if (cdbLength > RAW_SRB_CDB_SIZE || cdb == nullptr) return REZ_STS_BAD_PARAMETER;
  if (withData && (dataLength == 0 || data == nullptr)) return REZ_STS_BAD_PARAMETER;

  unsigned char* request = buffer.get();
  // Fields not set below, such as the function and the retry limit, go out as zero.
  memset(request, 0, requestSize + RAW_REPLY_SIZE);
  // The location flag picks which address triple of the device record applies. The bus number is
  // sent here as it stands, without the +1 that faux_SendScsiCommand adds for the generic node.
  const bool hostSide = device->word[REZ_DEVICE_LOCATION_FLAG] != 0;
  setRecordU32(request, RAW_SRB_CHANNEL, device->word[hostSide ? REZ_DEVICE_HOST_CHANNEL : REZ_DEVICE_BUS]);
  setRecordU32(request, RAW_SRB_TARGET, device->word[hostSide ? REZ_DEVICE_HOST_TARGET : REZ_DEVICE_TARGET]);
  setRecordU32(request, RAW_SRB_LUN, device->word[hostSide ? REZ_DEVICE_HOST_LUN : REZ_DEVICE_LUN]);
  uint32_t flags = 0;
  if (direction == REZ_SCSI_DATA_IN) flags = RAW_SRB_FLAG_DATA_IN;
  if (direction == REZ_SCSI_DATA_OUT) flags = RAW_SRB_FLAG_DATA_OUT;
  setRecordU32(request, RAW_SRB_FLAGS, flags);
  setRecordU32(request, RAW_SRB_REQUEST_SIZE, static_cast<uint32_t>(requestSize));
  setRecordU32(request, RAW_SRB_CDB_LENGTH, cdbLength);
  memcpy(request + RAW_SRB_CDB, cdb, cdbLength);
  if (withData) {
    // One element describes the whole transfer. It holds the caller's own pointer, so the data
    // buffer has to stay valid until the ioctl returns.
    setRecordU16(request, RAW_SRB_SG_COUNT, 1);
    setRecordU64(request, RAW_SRB_DATA_ADDRESS, reinterpret_cast<uintptr_t>(data));
    setRecordU32(request, RAW_SRB_DATA_LENGTH, dataLength);
  }

  if (osDriver().ioctl(channelFd(ctx), REZCTL_SEND_RAW_SRB, request) != 0) {
    // errno is saved before tracing, because the trace call may change it. ENOTTY means the driver
    // does not know this request, which is reported apart from other ioctl failures.
    int error = errno;
    RezUxDbgFilePrintf(FAUX_IOCTL, 1, "-- faux_SendScsiCommand, REZCTL_SEND_RAW_SRB failed, errno=%d\n", error);
    return error == ENOTTY ? REZ_STS_NOT_IMPLEMENTED : REZ_STS_UX_IOCTL_FAILED;
  }
  // The reply begins directly behind the request, so its place moves with requestSize: offset 68
  // with data, 56 without.
  const unsigned char* reply = request + requestSize;
  uint32_t firmwareStatus = recordU32(reply, RAW_REPLY_STATUS);
  if (firmwareStatus != 0) {
    RezUxDbgFilePrintf(FAUX_IOCTL, 1, "-- faux_SendScsiCommand, SCSI command not sent, Firmware Status: %d\n",
                       static_cast<int>(firmwareStatus));
    return REZ_STS_GENERAL_FAILURE;
  }
  if (transferred != nullptr) *transferred = recordU32(reply, RAW_REPLY_TRANSFER_LENGTH);
  if (scsiStatus != nullptr) *scsiStatus = recordU32(reply, RAW_REPLY_SCSI_STATUS);
  if (requestStatus != nullptr) *requestStatus = recordU32(reply, RAW_REPLY_REQUEST_STATUS);
  if (wantSense != 0) {
    // The reported sense length is cut to both the caller's buffer and the 30 bytes the reply can
    // hold: a count of 40 with a senseSize of 32 copies 30. The sense pointer was already checked
    // by faux_SendScsiCommand.
    uint32_t count = recordU32(reply, RAW_REPLY_SENSE_SIZE);
    if (count > senseSize) count = senseSize;
    if (count > RAW_REPLY_SENSE_BYTES) count = RAW_REPLY_SENSE_BYTES;
    memcpy(sense, reply + RAW_REPLY_SENSE, count);
    if (senseLength != nullptr) *senseLength = count;
  }
  return REZ_STS_SUCCESS;
}

}  // namespace

// SG_IO's masked status is the SCSI status byte shifted right by one. Busy (0x08) therefore
// arrives as 4 and task set full (0x28) as 20, both mapped to BUSY, while a check condition (0x02)
// arrives as 1 and falls to the default, ERROR.
unsigned int fauxScsiRequestStatus(unsigned int maskedStatus) {
  switch (maskedStatus) {
    case 0:
    case 2:
    case 8:
    case 10:
      return REZ_SCSI_REQUEST_SUCCESS;
    case 4:
    case 20:
      return REZ_SCSI_REQUEST_BUSY;
    case 17:
      return REZ_SCSI_REQUEST_ABORTED;
    default:
      return REZ_SCSI_REQUEST_ERROR;
  }
}

unsigned int faux_SendScsiCommand(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, unsigned int cdbLength,
                                  const unsigned char* cdb, unsigned int* transferred, void* data,
                                  unsigned int dataLength, REZ_SCSI_DATA_DIR direction, int wantSense,
                                  unsigned int* senseLength, void* sense, unsigned int senseSize,
                                  unsigned int* scsiStatus, unsigned int* requestStatus) {
  if (ctx == nullptr || device == nullptr || cdb == nullptr) return REZ_STS_BAD_PARAMETER;
  if (wantSense != 0 && (sense == nullptr || senseSize == 0)) return REZ_STS_BAD_PARAMETER;

  ScsiAddress address{hostNumberOf(ctx), 0, 0, 0};
  if (device->word[REZ_DEVICE_LOCATION_FLAG] == 0) {
    // The host sees these devices one channel higher than the record's bus number: bus 0, target
    // 5, lun 0 on host 2 is looked up as 2:1:5:0.
    address.channel = static_cast<int>(device->word[REZ_DEVICE_BUS]) + 1;
    address.target = static_cast<int>(device->word[REZ_DEVICE_TARGET]);
    address.lun = static_cast<int>(device->word[REZ_DEVICE_LUN]);
  } else {
    address.channel = static_cast<int>(device->word[REZ_DEVICE_HOST_CHANNEL]);
    address.target = static_cast<int>(device->word[REZ_DEVICE_HOST_TARGET]);
    address.lun = static_cast<int>(device->word[REZ_DEVICE_HOST_LUN]);
  }
  std::string node = findGenericNode(address);
  // Success here means that SG_IO completed; a command the drive rejected still returns
  // REZ_STS_SUCCESS, so callers need requestStatus to tell.
  if (!node.empty() && sendThroughGeneric(node, cdbLength, cdb, transferred, data, dataLength, direction, wantSense,
                                          senseLength, sense, senseSize, requestStatus)) {
    return REZ_STS_SUCCESS;
  }
  return sendRaw(ctx, device, cdbLength, cdb, transferred, data, dataLength, direction, wantSense, senseLength, sense,
                 senseSize, scsiStatus, requestStatus);
}

unsigned int faos_SendScsiCommand(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, unsigned int cdbLength,
                                  const unsigned char* cdb, unsigned int* transferred, void* data,
                                  unsigned int dataLength, REZ_SCSI_DATA_DIR direction, int wantSense,
                                  unsigned int* senseLength, void* sense, unsigned int senseSize,
                                  unsigned int* scsiStatus, unsigned int* requestStatus) {
  // Turns a thrown REZ_STATUS into an ordinary return value; exceptions of other types still pass
  // through.
  try {
    return faux_SendScsiCommand(ctx, device, cdbLength, cdb, transferred, data, dataLength, direction, wantSense,
                                senseLength, sense, senseSize, scsiStatus, requestStatus);
  } catch (REZ_STATUS status) {
    return status;
  }
}

unsigned int faos_OsAndDriverSupport64BitLBA(REZAPI_CONTEXT* ctx) {
  char path[96];
  // The sysfs attribute is preferred and the driver's /proc file is the fallback. A missing or
  // unreadable file is not an error and leaves the context unchanged.
  snprintf(path, sizeof path, "/sys/class/scsi_host/host%d/flags", hostNumberOf(ctx));
  std::string file = path;
  if (!fauxPathExists(file)) {
    snprintf(path, sizeof path, "/proc/scsi/" REZ_DRIVER_NAME "/%d", hostNumberOf(ctx));
    file = path;
    if (!fauxPathExists(file)) return REZ_STS_SUCCESS;
  }
  std::string text;
  if (!fauxReadFile(file, 4096, text)) return REZ_STS_SUCCESS;
  // The JBOD flags are only ever switched on here; text without the word does not clear them.
  if (text.find("SUPPORTED_JBOD") != std::string::npos) {
    ctx->generalInfo.setEnabledFeatures2(ctx->generalInfo.enabledFeatures2() | ENABLED_FEATURES2_JBOD);
    ctx->bJbodSupported = 1;
  }
  return REZ_STS_SUCCESS;
}

unsigned int faux_ResetController(REZAPI_CONTEXT* ctx) {
  char path[96];
  snprintf(path, sizeof path, "/sys/class/scsi_host/host%d/reset_host", hostNumberOf(ctx));
  if (fauxPathExists(path)) {
    // The terminator is part of what is written, so two bytes go out.
    static const char kBang[2] = {'!', '\0'};
    return fauxWriteFile(path, kBang, sizeof kBang) ? 1u : static_cast<unsigned int>(REZ_STS_DUMP_FILE_OPEN);
  }
  snprintf(path, sizeof path, "/proc/scsi/" REZ_DRIVER_NAME "/%d", hostNumberOf(ctx));
  if (fauxPathExists(path)) {
    static const char kReset[] = "reset_host!";
    static_assert(sizeof kReset == 12, "the reset text with its terminator");
    // fauxWriteFile judges only the open, so 1 means the request was handed over, not that the
    // reset has finished.
    return fauxWriteFile(path, kReset, sizeof kReset) ? 1u : static_cast<unsigned int>(REZ_STS_DUMP_FILE_OPEN);
  }
  return REZ_STS_SUCCESS;
}

unsigned int faos_ResetController(REZAPI_CONTEXT* ctx) { return faux_ResetController(ctx); }

STOR_NAMESPACE_END
