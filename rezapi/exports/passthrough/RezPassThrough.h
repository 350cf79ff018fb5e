#pragma once
// Commands passed straight to one physical device: a SCSI CDB through the OS
// layer, an ATA register set wrapped in an ATA PASS-THROUGH CDB and sent to
// the firmware as a large transfer, and the drive self-test built on the SCSI
// pass-through. The request and reply records of the ATA pass-through are
// built and read here as well, so that tests and fuzzing reach them directly.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/driver/FauxScsi.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

// ATA registers in and out. 28-bit commands use the first 8 bytes (features,
// count, LBA low, mid, high, device, command, control; on return error,
// count, LBA low, mid, high, device, status); 48-bit commands 13 bytes
// (features 7:0 and 15:8, count, LBA low, mid, high each low byte first,
// device, command, control; on return the error in byte 0 and the status in
// the command's place). A non-zero extended flag selects the 48-bit form.
struct REZ_ATA_REGISTERS {
  unsigned char reg[13];
  uint32_t extended;
};
static_assert(sizeof(REZ_ATA_REGISTERS) == 20, "13 register bytes, the flag at 16");

// Register positions of both forms.
enum : size_t {
  ATA28_FEATURES = 0, ATA28_COUNT = 1, ATA28_LBA_LOW = 2, ATA28_LBA_MID = 3, ATA28_LBA_HIGH = 4,
  ATA28_DEVICE = 5, ATA28_COMMAND = 6, ATA28_CONTROL = 7,
  ATA48_FEATURES = 0, ATA48_COUNT = 2, ATA48_LBA_LOW = 4, ATA48_LBA_MID = 6, ATA48_LBA_HIGH = 8,
  ATA48_DEVICE = 10, ATA48_COMMAND = 11, ATA48_CONTROL = 12
};

// The ATA pass-through request (large-transfer sub-command 908) and its reply.
enum : size_t {
  ATA_REQ_BUS = 4, ATA_REQ_TARGET = 8, ATA_REQ_LUN = 12, ATA_REQ_DATA_FLAGS = 20, ATA_REQ_DATA_LENGTH = 24,
  ATA_REQ_CDB_LENGTH = 32, ATA_REQ_CDB = 36, ATA_REQ_SIZE = 52,
  ATA_REPLY_STATUS = 0, ATA_REPLY_DELIVERED = 12, ATA_REPLY_EXTENDED = 22, ATA_REPLY_ERROR = 23,
  ATA_REPLY_REGISTERS = 24, ATA_REPLY_DEVICE = 32, ATA_REPLY_SIZE = 68
};
enum : uint32_t { ATA_DATA_FLAG_IN = 0x40, ATA_DATA_FLAG_OUT = 0x80, ATA_PASS_THROUGH_SUBCOMMAND = 908 };
enum : unsigned char { ATA_PASS_THROUGH_12 = 0xA1, ATA_PASS_THROUGH_16 = 0x85 };

// Result of the self-test export; the progress is per mille.
struct DISK_DIAGNOSTIC_STATE {
  uint32_t state;
  uint32_t progress;
  unsigned char senseKey;
  unsigned char asc;
  unsigned char ascq;
  unsigned char reserved[5];
};
static_assert(sizeof(DISK_DIAGNOSTIC_STATE) == 16, "two words, three sense bytes, reserved bytes");

enum REZ_DISK_DIAGNOSTIC : uint32_t {
  REZ_DIAG_NOTHING = 0,
  REZ_DIAG_STARTED = 1,
  REZ_DIAG_CONDITION = 2,
  REZ_DIAG_IN_PROGRESS = 3,
  REZ_DIAG_SENSE_READ = 4,
  REZ_DIAG_PASSED = 5,
  REZ_DIAG_FAILED = 6,
  REZ_DIAG_ABORTED = 7,
  REZ_DIAG_INCOMPLETE = 8
};

// Actions of the self-test export.
enum : unsigned int {
  REZ_SELFTEST_ABORT = 1,
  REZ_SELFTEST_START_SHORT = 2,
  REZ_SELFTEST_START_EXTENDED = 3,
  REZ_SELFTEST_PROGRESS = 4,
  REZ_SELFTEST_RESULTS = 5,
  REZ_SELFTEST_DEFAULT = 6
};

STOR_NAMESPACE_BEGIN

// Fills the 52-byte header of an ATA pass-through request (the caller zeroed
// it) for the device, registers, protocol, direction and transfer-length
// field; 7 for a direction outside 0-2 or a transfer-length field without
// data. Sets the extended flag to 1 when it is non-zero.
unsigned int rezBuildAtaRequest(unsigned char* request, const REZ_STORAGE_DEVICE& device,
                                REZ_ATA_REGISTERS& registers, unsigned int protocol, unsigned int direction,
                                unsigned int transferLengthField, uint32_t dataLength);
// Writes the reply's registers back into the block (28- or 48-bit form by
// the reply's extended byte). The reply holds at least ATA_REPLY_SIZE bytes.
void rezReadAtaReplyRegisters(const unsigned char* reply, REZ_ATA_REGISTERS& registers);
// The number of data bytes the reply delivers: its delivered word, bounded by
// the length asked for and by the bytes that actually arrived behind the
// 68-byte header.
uint32_t rezAtaDeliveredLength(const unsigned char* reply, uint32_t replyLength, uint32_t asked);

// The self-test state of one answered command: the request status, the data
// buffer of the action (zeroed before the send) and the sense data that came
// back. Returns 31 when the drive refused the command as illegal, else 1.
unsigned int rezEvaluateSelfTest(unsigned int action, unsigned int requestStatus, const unsigned char* data,
                                 size_t dataSize, const unsigned char* sense, size_t senseLength,
                                 DISK_DIAGNOSTIC_STATE& result);

STOR_NAMESPACE_END

extern "C" {
REZ_EXPORT unsigned int RezSendScsiCommand(void* handle, const REZ_STORAGE_DEVICE* device, unsigned int cdbLength,
                                           unsigned char* cdb, unsigned int* dataLength, unsigned char* data,
                                           unsigned int dataBufferLength, REZ_SCSI_DATA_DIR direction, int wantSense,
                                           unsigned int* senseLength, unsigned char* sense,
                                           unsigned int senseBufferLength, unsigned int* scsiStatus,
                                           unsigned int* requestStatus);
REZ_EXPORT unsigned int RezSendATACommand(void* handle, const REZ_STORAGE_DEVICE* device,
                                          REZ_ATA_REGISTERS* registers, unsigned int protocol, unsigned int direction,
                                          unsigned int transferLengthField, void* data, unsigned int* dataLength);
REZ_EXPORT unsigned int RezOnlineDiskDiagnostic(void* handle, const REZ_STORAGE_DEVICE* device, unsigned int action,
                                                DISK_DIAGNOSTIC_STATE* result);
}
