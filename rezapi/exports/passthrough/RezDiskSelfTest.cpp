/*
 * Runs one self-test action on a physical disk: abort, start, progress query, reading the results
 * log, or the default test. The action number picks a ready CDB from a table, RezSendScsiCommand
 * carries it to the drive, and rezEvaluateSelfTest turns the request status, the data and the
 * sense bytes into a state for the caller. The evaluation sends nothing and keeps no state between
 * calls. It does not clear the sense fields of the result, so they must be zero on entry; the
 * export zeroes the whole record before it sends.
 */
#include <string.h>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/passthrough/RezPassThrough.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int kRequestSuccess = 1;
constexpr unsigned int kLengthDiffers = 0x12;  // accepted: a drive answers fewer sense bytes than asked
constexpr unsigned char kHardwareError = 4;
constexpr unsigned char kIllegalRequest = 5;
constexpr size_t kSenseBufferSize = 32;
constexpr size_t kRequestSenseSize = 32;
constexpr size_t kResultsPageSize = 256;
constexpr unsigned char kResultsPage = 0x10;

// One row of the command table. A data size of 0 also means no data phase: the export then passes
// a null buffer and the direction REZ_SCSI_DATA_NONE.
struct SelfTestCommand {
  unsigned char cdb[10];
  unsigned int cdbLength;
  size_t dataSize;
};

// SEND DIAGNOSTIC with the self-test code in byte 1, REQUEST SENSE for the
// progress, LOG SENSE of the cumulative self-test results page.
const SelfTestCommand kCommands[] = {
    {{0x1D, 0x80, 0, 0, 0, 0}, 6, 0},
    {{0x1D, 0x20, 0, 0, 0, 0}, 6, 0},
    {{0x1D, 0x40, 0, 0, 0, 0}, 6, 0},
    {{0x03, 0, 0, 0, static_cast<unsigned char>(kRequestSenseSize), 0}, 6, kRequestSenseSize},
    {{0x4D, 0, 0x50, 0, 0, 0, 0, 0x01, 0x00, 0}, 10, kResultsPageSize},
    {{0x1D, 0x04, 0, 0, 0, 0}, 6, 0},
};

// Sense key, ASC and ASCQ of fixed-format sense bytes, when that many came.
void takeSense(const unsigned char* sense, size_t length, DISK_DIAGNOSTIC_STATE& result) {
  // Fewer than 3 bytes leave the result as it was. The ASC sits at index 12 and the ASCQ at 13, so
  // 13 bytes yield an ASC and an ASCQ of 0.
  if (sense == nullptr || length < 3) return;
  result.senseKey = sense[2] & 0x0F;
  result.asc = length > 12 ? sense[12] : 0;
  result.ascq = length > 13 ? sense[13] : 0;
}

bool answered(unsigned int requestStatus) {
  return requestStatus == kRequestSuccess || requestStatus == kLengthDiffers;
}

// REQUEST SENSE data: the condition, and the progress when the
// sense-key-specific bytes carry it.
void readProgress(const unsigned char* data, size_t size, DISK_DIAGNOSTIC_STATE& result) {
  // Stands when the sense bytes match neither of the two conditions tested below.
  result.state = REZ_DIAG_SENSE_READ;
  takeSense(data, size, result);
  if (result.senseKey == 0x02 && result.asc == 0x04 && result.ascq == 0x09) result.state = REZ_DIAG_IN_PROGRESS;
  if (result.senseKey == 0x0B && result.asc == 0x3E && result.ascq == 0x03) result.state = REZ_DIAG_ABORTED;
  // The drive counts progress in 65536ths: 0x8000 gives 32768 * 1000 >> 16 = 500. The largest
  // product, 65,535,000, fits 32 bits and yields 999, so 1000 is never reported.
  if (size > 17 && data[15] == 0x80) result.progress = ((data[16] << 8) | data[17]) * 1000u >> 16;
}

// The newest entry of the self-test results page; false when there is none.
bool readResults(const unsigned char* page, size_t size, DISK_DIAGNOSTIC_STATE& result) {
  // The last byte read below is index 22, hence the minimum of 23. The mask drops the two top bits
  // of byte 0, which are not part of the page code.
  if (size < 23 || (page[0] & 0x3F) != kResultsPage) return false;
  // The newest entry follows the 4-byte page header. Bytes 10 and 11 are its power-on hours; zero
  // in both is taken as an unused entry.
  if (page[10] == 0 && page[11] == 0) return false;
  switch (page[8] & 0x0F) {
    case 0:
      result.state = REZ_DIAG_PASSED;
      break;
    case 1:
    case 2:
      result.state = REZ_DIAG_ABORTED;
      break;
    case 3:
      result.state = REZ_DIAG_INCOMPLETE;
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      result.state = REZ_DIAG_FAILED;
      break;
    case 15:
      result.state = REZ_DIAG_IN_PROGRESS;
      break;
    default:  // results the standard keeps reserved
      break;
  }
  // A reserved result gets here too: its state stays as the caller set it, but its sense bytes are
  // still reported.
  result.senseKey = page[20] & 0x0F;
  result.asc = page[21];
  result.ascq = page[22];
  return true;
}

}  // namespace

unsigned int rezEvaluateSelfTest(unsigned int action, unsigned int requestStatus, const unsigned char* data,
                                 size_t dataSize, const unsigned char* sense, size_t senseLength,
                                 DISK_DIAGNOSTIC_STATE& result) {
  // The fallback state, kept whenever no branch below finds a more exact one.
  result.state = REZ_DIAG_CONDITION;
  bool decided = false;
  switch (action) {
    case REZ_SELFTEST_ABORT:
      if (requestStatus == kRequestSuccess) result.state = REZ_DIAG_ABORTED;
      decided = requestStatus == kRequestSuccess;
      break;
    case REZ_SELFTEST_START_SHORT:
    case REZ_SELFTEST_START_EXTENDED:
      if (requestStatus == kRequestSuccess) result.state = REZ_DIAG_STARTED;
      decided = requestStatus == kRequestSuccess;
      break;
    case REZ_SELFTEST_DEFAULT:
      if (requestStatus == kRequestSuccess) {
        result.state = REZ_DIAG_PASSED;
        decided = true;
      }
      break;
    case REZ_SELFTEST_PROGRESS:
      // The size is the one asked for, not the one received, so a short reply is read with the
      // zeros the buffer was cleared to.
      if (answered(requestStatus) && data != nullptr) {
        readProgress(data, dataSize, result);
        decided = true;
      }
      break;
    case REZ_SELFTEST_RESULTS:
      decided = answered(requestStatus) && data != nullptr && readResults(data, dataSize, result);
      break;
    default:
      break;
  }
  // Sense data counts only when the action's own answer settled nothing; otherwise it would
  // overwrite the codes just read from the data.
  if (!decided && senseLength != 0) {
    takeSense(sense, senseLength, result);
    if (action == REZ_SELFTEST_DEFAULT && result.senseKey == kHardwareError) result.state = REZ_DIAG_FAILED;
  }
  return senseLength != 0 && result.senseKey == kIllegalRequest ? REZ_STS_NOT_SUPPORTED : REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezOnlineDiskDiagnostic(void* handle, const REZ_STORAGE_DEVICE* device, unsigned int action,
                                                DISK_DIAGNOSTIC_STATE* result) {
  using namespace STORLIB_NS;
  return RezRunExport("RezOnlineDiskDiagnostic", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT*) -> unsigned int {
                        if (result == nullptr) return REZ_STS_BAD_PARAMETER;
                        // Cleared before the other checks, so a refused call or a failed send
                        // leaves REZ_DIAG_NOTHING in the record.
                        memset(result, 0, sizeof *result);
                        if (device == nullptr || action < REZ_SELFTEST_ABORT || action > REZ_SELFTEST_DEFAULT) {
                          return REZ_STS_BAD_PARAMETER;
                        }
                        // Rows follow the action numbers: action 4 takes row 3, REQUEST SENSE. The
                        // row is copied because the send takes a pointer to a non-const CDB.
                        SelfTestCommand command = kCommands[action - 1];
                        unsigned char data[kResultsPageSize] = {};
                        unsigned char sense[kSenseBufferSize] = {};
                        unsigned int dataLength = static_cast<unsigned int>(command.dataSize);
                        unsigned int senseLength = 0, scsiStatus = 0, requestStatus = 0;
                        REZ_SCSI_DATA_DIR direction = command.dataSize != 0 ? REZ_SCSI_DATA_IN : REZ_SCSI_DATA_NONE;
                        unsigned int status = RezSendScsiCommand(
                            handle, device, command.cdbLength, command.cdb, &dataLength,
                            command.dataSize != 0 ? data : nullptr, dataLength, direction, 1, &senseLength, sense,
                            kSenseBufferSize, &scsiStatus, &requestStatus);
                        if (status != REZ_STS_SUCCESS) return status;
                        // Bounded so that a reported length above 32 cannot lead the evaluation
                        // past the buffer.
                        size_t senseBytes = senseLength < kSenseBufferSize ? senseLength : kSenseBufferSize;
                        return rezEvaluateSelfTest(action, requestStatus, data, command.dataSize, sense, senseBytes,
                                                   *result);
                      });
}

}  // extern "C"
