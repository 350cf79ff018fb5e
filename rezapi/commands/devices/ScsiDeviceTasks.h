#pragma once
// The device sub-commands behind the operations on one physical device:
// device tasks (verify, zero, secure erase) and the drive's ATA security
// (password set and clear, ATA erase), taking a drive down and back, its
// SAS nexus and the firmware's identify light.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Device sub-commands.
enum : uint32_t {
  SCSI_CREATE_IO_TASK = 48,
  SCSI_ATA_SECURITY = 52,
  SCSI_TARGET_DEVICE_CONTROL = 80,
  SCSI_NEXUS_CONTROL = 96
};

// Tasks of the 56-byte task request: 4, 6 and 9 go with sub-command 48, the
// ATA security tasks 11-13 with 52.
enum : uint32_t {
  SCSI_TASK_VERIFY = 4,
  SCSI_TASK_ZERO = 6,
  SCSI_TASK_SECURE_ERASE = 9,
  SCSI_TASK_ATA_SECURE_ERASE = 11,
  SCSI_TASK_ATA_SET_PASSWORD = 12,
  SCSI_TASK_ATA_CLEAR_PASSWORD = 13
};

enum : size_t {
  SCSI_TASK_REQUEST_SIZE = 56,
  SCSI_TASK_CODE = 0,
  SCSI_TASK_REPAIR = 8,
  SCSI_TASK_HANDLE = 12,
  SCSI_TASK_PASSWORD = 23,
  SCSI_ATA_PASSWORD_FIELD = 33,
  SCSI_ATA_PASSWORD_LONGEST = 32
};

// TargetDeviceControl actions.
enum : uint32_t { SCSI_TARGET_BRING_BACK = 5, SCSI_TARGET_TAKE_DOWN = 6 };

// A password selecting the full ATA erase sequence in place of a plain ATA
// erase with the caller's password.
extern const char* const REZ_FULL_ATA_ERASE_SELECTOR;

// Each throws 7 for a password longer than the drive's 32-character field.
// Verify (task 4): 518 thrown when the controller cannot start it.
void SCSI_StartVerify(REZAPI_CONTEXT* ctx, uint32_t handle, int repair);
void SCSI_StartZero(REZAPI_CONTEXT* ctx, uint32_t handle);
// No password: the controller's own erase (task 9); the selector: the full
// ATA erase sequence; any other password: an ATA erase with it (task 11).
unsigned int SCSI_StartSecureErase(REZAPI_CONTEXT* ctx, uint32_t handle, const char* password);
// Clear (answers 1 or 7 go on), set and erase with one fresh random
// password; the password is cleared again when the erase cannot start.
unsigned int SCSI_StartATASecureErase(REZAPI_CONTEXT* ctx, uint32_t handle);
unsigned int SCSI_SetATAPassword(REZAPI_CONTEXT* ctx, uint32_t handle, const char* password);
unsigned int SCSI_ClearATAPassword(REZAPI_CONTEXT* ctx, uint32_t handle, const char* password);

// TargetDeviceControl with the action: its status.
unsigned int SCSI_TargetDeviceControl(REZAPI_CONTEXT* ctx, uint32_t handle, uint32_t action);
enum : uint32_t { NEXUS_QUERY = 0, NEXUS_ACTION_1 = 1, NEXUS_ACTION_2 = 2, NEXUS_DEVICE_GONE = 2 };

// NexusControl with the action: its status and, on 1, the reply state.
unsigned int SCSI_NexusControl(REZAPI_CONTEXT* ctx, uint32_t handle, uint32_t action, uint32_t* state);
// The result of a nexus operation from the request's status and the reply
// state: 31 for a controller without nexus control (72), 12 for a device
// gone (2), 6 for other states above 1 and for an action answered 0. A
// query writes (state != 0) to queryResult, which must then be given.
unsigned int rezNexusOperationResult(uint32_t action, unsigned int status, uint32_t state,
                                     unsigned int* queryResult);
// The firmware's identify light on (cycles non-zero) or off; the answer is
// not read.
void SCSI_FWBlinkDrive(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, uint32_t cycles);

STOR_NAMESPACE_END
