/*
 * Turns operations on one physical device into device sub-commands. Verify, zero, the erases and
 * the password changes fill a 56-byte task request, which SCSI_sendfib sends and then overwrites
 * with the reply. Target and nexus control use an 8-byte request with the action in its first
 * word, and the identify light goes through CT_SendReceiveFIB instead. The full ATA erase chains
 * the clear, set and erase tasks, so its one random password has to live until the last of them
 * has been answered.
 */
#include "rezapi/commands/devices/ScsiDeviceTasks.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiAtaOneTimePassword.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

const char* const REZ_FULL_ATA_ERASE_SELECTOR = "rum-tavoli";

namespace {

enum : uint32_t { CT_IDENTIFY_DEVICE = 241 };

// One task request; a password in it is wiped when the request ends.
class TaskRequest {
 public:
  TaskRequest(uint32_t task, uint32_t handle) {
    setRecordU32(bytes_, SCSI_TASK_CODE, task);
    setRecordU32(bytes_, SCSI_TASK_HANDLE, handle);
  }
  // Runs on the throwing path too, since send() may throw with the password still in the buffer.
  ~TaskRequest() { rezWipeSecret(bytes_, sizeof bytes_); }
  TaskRequest(const TaskRequest&) = delete;
  TaskRequest& operator=(const TaskRequest&) = delete;

  void setRepair(bool repair) { setRecordU32(bytes_, SCSI_TASK_REPAIR, repair ? 1 : 0); }
  void setPassword(const char* password) {
    // The length must have been checked before, as nothing here limits the copy. The field starts
    // at byte 23 and has 33 bytes, ending exactly at 56; with at most 32 characters copied, byte
    // 55 stays zero and ends the string. A null password leaves the field all zero.
    if (password != nullptr) memcpy(bytes_ + SCSI_TASK_PASSWORD, password, strlen(password));
  }
  // The handle is passed again although the request already holds it, because SCSI_sendfib
  // addresses the device in the FIB around the request.
  unsigned int send(REZAPI_CONTEXT* ctx, uint32_t handle, uint32_t subCommand, int throwFlag) {
    return SCSI_sendfib(ctx, handle, subCommand, bytes_, sizeof bytes_, throwFlag);
  }

 private:
  unsigned char bytes_[SCSI_TASK_REQUEST_SIZE] = {};
};

// Refuses a password that does not fit the drive's field (7).
void checkPasswordLength(const char* password, const char* where) {
  // Looks at no more than 33 bytes: 32 characters give 32 and pass, anything longer gives 33 and
  // is refused.
  if (password != nullptr && strnlen(password, SCSI_ATA_PASSWORD_FIELD) > SCSI_ATA_PASSWORD_LONGEST) {
    faos_Throw(REZ_STS_BAD_PARAMETER, where);
  }
}

bool hasPassword(const char* password) { return password != nullptr && password[0] != '\0'; }

unsigned int sendAtaTask(REZAPI_CONTEXT* ctx, uint32_t handle, uint32_t task, const char* password, int throwFlag,
                         const char* where) {
  // Has to come before setPassword, which copies without a limit.
  checkPasswordLength(password, where);
  TaskRequest request(task, handle);
  request.setPassword(password);
  return request.send(ctx, handle, SCSI_ATA_SECURITY, throwFlag);
}

}  // namespace

void SCSI_StartVerify(REZAPI_CONTEXT* ctx, uint32_t handle, int repair) {
  RezApiEntryExit trace("SCSI_StartVerify");
  TaskRequest request(SCSI_TASK_VERIFY, handle);
  request.setRepair(repair != 0);
  // Sent without the throw flag so that a bad controller status can be turned into the verify
  // error below; other failures are thrown as they are.
  const unsigned int status = request.send(ctx, handle, SCSI_CREATE_IO_TASK, 0);
  if (status == REZ_STS_SUCCESS) return;
  faos_Throw(status == REZ_STS_CONTROLLER_BAD_STATUS ? REZ_STS_VERIFY_NOT_STARTED : status, "SCSI_StartVerify");
}

void SCSI_StartZero(REZAPI_CONTEXT* ctx, uint32_t handle) {
  RezApiEntryExit trace("SCSI_StartZero");
  TaskRequest request(SCSI_TASK_ZERO, handle);
  request.send(ctx, handle, SCSI_CREATE_IO_TASK, 1);
}

unsigned int SCSI_StartSecureErase(REZAPI_CONTEXT* ctx, uint32_t handle, const char* password) {
  RezApiEntryExit trace("SCSI_StartSecureErase");
  // Null and the empty string both mean no password and take the controller's own erase.
  if (!hasPassword(password)) {
    TaskRequest request(SCSI_TASK_SECURE_ERASE, handle);
    return request.send(ctx, handle, SCSI_CREATE_IO_TASK, 1);
  }
  // Done before the comparison, so both the selector and an ordinary password are known to end
  // within the field.
  checkPasswordLength(password, "SCSI_StartSecureErase");
  // The selector is never sent to the drive as a password; the sequence makes up its own.
  if (strcmp(password, REZ_FULL_ATA_ERASE_SELECTOR) == 0) return SCSI_StartATASecureErase(ctx, handle);
  return sendAtaTask(ctx, handle, SCSI_TASK_ATA_SECURE_ERASE, password, 1, "SCSI_StartSecureErase");
}

unsigned int SCSI_StartATASecureErase(REZAPI_CONTEXT* ctx, uint32_t handle) {
  RezApiEntryExit trace("SCSI_StartATASecureErase");
  const AtaOneTimePassword password;
  // A drive without a password answers the clear with 7.
  unsigned int status = SCSI_ClearATAPassword(ctx, handle, password.text());
  // Any other answer is returned, not thrown, and the drive has not been given a new password at
  // that point.
  if (status != REZ_STS_SUCCESS && status != REZ_STS_BAD_PARAMETER) return status;
  status = SCSI_SetATAPassword(ctx, handle, password.text());
  if (status != REZ_STS_SUCCESS) return status;
  status = sendAtaTask(ctx, handle, SCSI_TASK_ATA_SECURE_ERASE, password.text(), 0, "SCSI_StartATASecureErase");
  // Nobody else knows the password: a drive left locked with it could not be
  // used again.
  if (status != REZ_STS_SUCCESS) SCSI_ClearATAPassword(ctx, handle, password.text());
  // Reports the status of the erase itself; the result of the clear just before is dropped so that
  // it cannot hide the cause.
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "SCSI_StartATASecureErase");
  return status;
}

unsigned int SCSI_SetATAPassword(REZAPI_CONTEXT* ctx, uint32_t handle, const char* password) {
  RezApiEntryExit trace("SCSI_SetATAPassword");
  // A failure is thrown, so the erase sequence leaves here before it sends the erase task.
  return sendAtaTask(ctx, handle, SCSI_TASK_ATA_SET_PASSWORD, password, 1, "SCSI_SetATAPassword");
}

unsigned int SCSI_ClearATAPassword(REZAPI_CONTEXT* ctx, uint32_t handle, const char* password) {
  RezApiEntryExit trace("SCSI_ClearATAPassword");
  // The status is handed back instead of thrown, because the erase sequence has to accept 7 and
  // carry on. A password that is too long still throws.
  return sendAtaTask(ctx, handle, SCSI_TASK_ATA_CLEAR_PASSWORD, password, 0, "SCSI_ClearATAPassword");
}

unsigned int SCSI_TargetDeviceControl(REZAPI_CONTEXT* ctx, uint32_t handle, uint32_t action) {
  RezApiEntryExit trace("SCSI_TargetDeviceControl");
  unsigned char request[8] = {};
  setRecordU32(request, 0, action);
  return SCSI_sendfib(ctx, handle, SCSI_TARGET_DEVICE_CONTROL, request, sizeof request, 0);
}

unsigned int SCSI_NexusControl(REZAPI_CONTEXT* ctx, uint32_t handle, uint32_t action, uint32_t* state) {
  RezApiEntryExit trace("SCSI_NexusControl");
  unsigned char request[8] = {};
  setRecordU32(request, 0, action);
  const unsigned int status = SCSI_sendfib(ctx, handle, SCSI_NEXUS_CONTROL, request, sizeof request, 0);
  // The reply has replaced the request in the same buffer, with the state in its second word. On
  // failure the caller's state is left as it was.
  if (status == REZ_STS_SUCCESS && state != nullptr) *state = recordU32(request, 4);
  return status;
}

// The order of the tests matters: the state means something only after a successful request, and a
// device that is gone is reported even to a query. Past the first four tests the state is 0 or 1.
// For example, state 0 gives a query success with 0 written, but gives an action 6.
unsigned int rezNexusOperationResult(uint32_t action, unsigned int status, uint32_t state,
                                     unsigned int* queryResult) {
  if (status == REZ_STS_CONTROLLER_BAD_STATUS) return REZ_STS_NOT_SUPPORTED;
  if (status != REZ_STS_SUCCESS) return status;
  if (state == NEXUS_DEVICE_GONE) return REZ_STS_DEVICE_NOT_FOUND;
  if (state > NEXUS_DEVICE_GONE) return REZ_STS_GENERAL_FAILURE;
  if (action == NEXUS_QUERY) {
    if (queryResult == nullptr) return REZ_STS_BAD_PARAMETER;
    *queryResult = state != 0 ? 1 : 0;
    return REZ_STS_SUCCESS;
  }
  if (state == 1) return REZ_STS_SUCCESS;
  return REZ_STS_GENERAL_FAILURE;
}

void SCSI_FWBlinkDrive(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, uint32_t cycles) {
  RezApiEntryExit trace("SCSI_FWBlinkDrive");
  // Only zero or non-zero counts: 1 and 20 cycles send the same request.
  unsigned int on = cycles != 0 ? 1 : 0;
  unsigned int handle = SCSI_GetInternalID(ctx, device);
  CT_SendReceiveFIB(ctx, CT_IDENTIFY_DEVICE, &on, &handle, nullptr, nullptr, 0, nullptr, 0, 0);
}

STOR_NAMESPACE_END
