#pragma once
// SCSI commands to the drives behind a controller: through the host's SCSI
// generic node of the drive (SG_IO) when one is found, otherwise as a raw
// request block through the controller's driver. Also the host adapter's
// flags and the controller reset through sysfs.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

enum REZ_SCSI_DATA_DIR : unsigned int { REZ_SCSI_DATA_NONE = 0, REZ_SCSI_DATA_IN = 1, REZ_SCSI_DATA_OUT = 2 };

// Request statuses of a SCSI command.
enum : unsigned int {
  REZ_SCSI_REQUEST_SUCCESS = 1,
  REZ_SCSI_REQUEST_ABORTED = 2,
  REZ_SCSI_REQUEST_ERROR = 4,
  REZ_SCSI_REQUEST_BUSY = 5
};

// The raw request of REZCTL_SEND_RAW_SRB and its reply, by byte offset.
enum : size_t {
  RAW_SRB_FUNCTION = 0,
  RAW_SRB_CHANNEL = 4,
  RAW_SRB_TARGET = 8,
  RAW_SRB_LUN = 12,
  RAW_SRB_TIMEOUT = 16,
  RAW_SRB_FLAGS = 20,
  RAW_SRB_REQUEST_SIZE = 24,
  RAW_SRB_RETRY_LIMIT = 28,
  RAW_SRB_CDB_LENGTH = 32,
  RAW_SRB_CDB = 36,
  RAW_SRB_CDB_SIZE = 16,
  RAW_SRB_SG_COUNT = 52,
  RAW_SRB_DATA_ADDRESS = 56,
  RAW_SRB_DATA_LENGTH = 64,
  RAW_SRB_SIZE_NO_DATA = 56,
  RAW_SRB_SIZE_DATA = 68,
  RAW_REPLY_STATUS = 0,
  RAW_REPLY_REQUEST_STATUS = 4,
  RAW_REPLY_SCSI_STATUS = 8,
  RAW_REPLY_TRANSFER_LENGTH = 12,
  RAW_REPLY_SENSE_SIZE = 16,
  RAW_REPLY_SENSE = 20,
  RAW_REPLY_SENSE_BYTES = 30,
  RAW_REPLY_SIZE = 52
};
enum : uint32_t { RAW_SRB_FLAG_DATA_IN = 0x40, RAW_SRB_FLAG_DATA_OUT = 0x80 };

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// 1, or 7, 6, 66, 479, 91 (see faux_SendScsiCommand).
unsigned int faos_SendScsiCommand(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, unsigned int cdbLength,
                                  const unsigned char* cdb, unsigned int* transferred, void* data,
                                  unsigned int dataLength, REZ_SCSI_DATA_DIR direction, int wantSense,
                                  unsigned int* senseLength, void* sense, unsigned int senseSize,
                                  unsigned int* scsiStatus, unsigned int* requestStatus);
unsigned int faux_SendScsiCommand(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, unsigned int cdbLength,
                                  const unsigned char* cdb, unsigned int* transferred, void* data,
                                  unsigned int dataLength, REZ_SCSI_DATA_DIR direction, int wantSense,
                                  unsigned int* senseLength, void* sense, unsigned int senseSize,
                                  unsigned int* scsiStatus, unsigned int* requestStatus);
// The request status of a SG_IO reply's masked status.
unsigned int fauxScsiRequestStatus(unsigned int maskedStatus);

// Reads the host adapter's flags; "SUPPORTED_JBOD" sets the context's JBOD
// flags. Always 1.
unsigned int faos_OsAndDriverSupport64BitLBA(REZAPI_CONTEXT* ctx);
// Resets the controller through the host adapter's reset attribute; 1 or 162.
unsigned int faos_ResetController(REZAPI_CONTEXT* ctx);
unsigned int faux_ResetController(REZAPI_CONTEXT* ctx);

enum : uint32_t { ENABLED_FEATURES2_JBOD = 0x80 };
enum : unsigned int { REZ_STS_DUMP_FILE_OPEN = 162 };

STOR_NAMESPACE_END
