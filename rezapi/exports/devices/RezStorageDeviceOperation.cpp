// RezStorageDevice2 and RezStorageDevice: one operation on one physical
// device, by device sub-commands or container commands.

#include "rezapi/exports/devices/RezStorageDeviceOperation.h"

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/devices/CtDeviceCachePolicy.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"
#include "rezapi/commands/devices/ScsiDeviceTasks.h"

// Carries out one requested operation on one physical device. RezStorageDevice2 first finds the
// controller that owns the device and, if that is another handle, calls itself on it; otherwise a
// short-lived DeviceOperation resolves the device handle, checks access and dispatches. Failures
// come back in two ways, as returned statuses and as throws from the checks and commands, so a
// step that must stop the operation has to stand before the command it guards. RezStorageDevice is
// the older, narrower entry without a result pointer.
STOR_NAMESPACE_BEGIN

namespace {

// Bits of the supported-options word.
enum : uint32_t {
  SO2_DEVICE_WRITE_CACHE = 1u << 2,
  SO2_SECURE_ERASE = 1u << 6,
  SO2_FIRMWARE_BLINK = 1u << 18
};
constexpr uint32_t kChannelModeDrives = 1;

// A range test, so it depends on the numbering: whatever operation code lies between the first
// nexus action and no-operation gets the same treatment.
bool isNexusOrNoOperation(unsigned int operation) {
  return operation >= REZ_SDO_NEXUS_ACTION_1 && operation <= REZ_SDO_NO_OPERATION;
}

// These four operations do without a slice, so the lookup, which could fail on a drive that is
// down, is not made for them.
bool needsSlice(unsigned int operation) {
  return operation != REZ_SDO_ENABLE_DEVICE && operation != REZ_SDO_NEXUS_ACTION_1 &&
         operation != REZ_SDO_NEXUS_ACTION_2 && operation != REZ_SDO_NO_OPERATION;
}

// Host-driven blinking through the context's blink manager.
void SCSI_BlinkDrive(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, uint32_t cycles) {
  // There is no status to return from here, so a missing blink manager is reported by throwing.
  if (ctx->pBlinkManager == nullptr) faos_Throw(REZ_STS_GENERAL_FAILURE, "SCSI_BlinkDrive");
  ctx->pBlinkManager->BlinkDrive(ctx, device, cycles);
}

// State of one operation for the length of one call. The pointers belong to the caller and are not
// freed; params and result may be null, so each operation that needs one checks it itself.
class DeviceOperation {
 public:
  DeviceOperation(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, unsigned int operation,
                  const REZ_STORAGE_DEVICE_OP_PARAMS* params, unsigned int* result)
      : ctx_(ctx), device_(device), operation_(operation), params_(params), result_(result) {}

  unsigned int run() {
    // The handle comes first because the slice lookup and nearly all the commands below are
    // addressed by it.
    handle_ = SCSI_GetInternalID(ctx_, device_);
    if (needsSlice(operation_)) slice_ = CT_GetSliceFromDriveHandle(ctx_, handle_, 1, nullptr);
    // Blinking leaves before the access check and so works with query access. The export's frame
    // asks for query access only, which makes the next line the one place where change access is
    // enforced for the other operations.
    if (operation_ == REZ_SDO_BLINK_DRIVE) return blink();
    if (!rezAccessAllowed(RezAccessClass::Change, ctx_->accessMode)) return REZ_STS_CHANGE_ACCESS_REQUIRED;
    if (operation_ == REZ_SDO_REMOVE_DEAD_PARTITIONS) PCK_ValidateChannelMode(ctx_, kChannelModeDrives, device_, 1);
    return dispatch();
  }

 private:
  unsigned int dispatch() {
    switch (operation_) {
      case REZ_SDO_VERIFY:
      case REZ_SDO_VERIFY_REPLACE:
        // The busy check must precede the start; verify and verify-with-replace differ only in the
        // flag passed on.
        refuseBusyDrive();
        SCSI_StartVerify(ctx_, handle_, operation_ == REZ_SDO_VERIFY_REPLACE);
        return REZ_STS_SUCCESS;
      case REZ_SDO_ZERO_UNLESS_INITIALISED:
        // Refuses when either kind of existing data is found, a DOS partition or an MBR. The next
        // operation looks for the MBR alone, and plain zeroing asks neither question.
        if (SCSI_hasDosPartition(ctx_, static_cast<int>(slice_)) || CT_MbrExists(ctx_, slice_) != 0) {
          return REZ_STS_DISK_ALREADY_INITIALIZED;
        }
        return zero(0);
      case REZ_SDO_ZERO_UNLESS_MBR:
        if (CT_MbrExists(ctx_, slice_) != 0) return REZ_STS_DISK_ALREADY_INITIALIZED;
        return zero(0);
      case REZ_SDO_ZERO:
        return zero(0);
      case REZ_SDO_ZERO_REMOVING_CONTAINERS:
        return zero(1);
      case REZ_SDO_REMOVE_DEAD_PARTITIONS:
        return removeDeadPartitions();
      case REZ_SDO_SET_WRITE_CACHE:
        if (!supports(SO2_DEVICE_WRITE_CACHE)) return REZ_STS_NOT_SUPPORTED;
        if (params_ == nullptr) return REZ_STS_BAD_PARAMETER;
        // Any non-zero request is normalised to 1 before it goes to the firmware: 5 is sent as 1.
        CT_SetDeviceCachePolicy(ctx_, handle_, params_->writeCacheOn != 0 ? 1 : 0);
        return REZ_STS_SUCCESS;
      case REZ_SDO_DOWN_DEVICE:
        // The active-container check runs while the drive is still up. The forced variant below
        // differs only in leaving this check out.
        PCK_CheckAndRemoveActiveCtrs(ctx_, handle_, 0, 0);
        return SCSI_TargetDeviceControl(ctx_, handle_, SCSI_TARGET_TAKE_DOWN);
      case REZ_SDO_FORCE_DOWN_DEVICE:
        return SCSI_TargetDeviceControl(ctx_, handle_, SCSI_TARGET_TAKE_DOWN);
      case REZ_SDO_ENABLE_DEVICE:
        return SCSI_TargetDeviceControl(ctx_, handle_, SCSI_TARGET_BRING_BACK);
      case REZ_SDO_NEXUS_ACTION_1:
        return nexus(NEXUS_ACTION_1);
      case REZ_SDO_NEXUS_ACTION_2:
        return nexus(NEXUS_ACTION_2);
      case REZ_SDO_NEXUS_QUERY:
        // The query's answer can only be delivered through result, so a null pointer is refused
        // before the firmware is asked.
        if (result_ == nullptr) return REZ_STS_BAD_PARAMETER;
        return nexus(NEXUS_QUERY);
      case REZ_SDO_NO_OPERATION:
        return REZ_STS_SUCCESS;
      case REZ_SDO_SECURE_ERASE:
        if (!supports(SO2_SECURE_ERASE)) return REZ_STS_NOT_SUPPORTED;
        if (params_ == nullptr) return REZ_STS_BAD_PARAMETER;
        refuseBusyDrive();
        return SCSI_StartSecureErase(ctx_, handle_, params_->ataPassword);
      case REZ_SDO_ATA_PASSWORD:
        if (params_ == nullptr || result_ == nullptr || params_->ataPassword == nullptr) {
          return REZ_STS_BAD_PARAMETER;
        }
        // Here result is an input: non-zero sets the password, zero clears it. The same password
        // is passed to both commands.
        if (*result_ != 0) return SCSI_SetATAPassword(ctx_, handle_, params_->ataPassword);
        return SCSI_ClearATAPassword(ctx_, handle_, params_->ataPassword);
      // run() has already handled blinking, so this case is not reached from there; codes without
      // a case also end in the invalid-operation status below.
      case REZ_SDO_BLINK_DRIVE:
        break;
    }
    return REZ_STS_INVALID_OPERATION;
  }

  unsigned int blink() {
    if (params_ == nullptr) return REZ_STS_BAD_PARAMETER;
    // Firmware that can blink the drive itself is preferred; otherwise the host does it through
    // the context's blink manager.
    if (supports(SO2_FIRMWARE_BLINK)) {
      SCSI_FWBlinkDrive(ctx_, device_, params_->blinkCycles);
    } else {
      SCSI_BlinkDrive(ctx_, device_, params_->blinkCycles);
    }
    return REZ_STS_SUCCESS;
  }

  // Shared end of the four zeroing operations. The busy check and the container check both come
  // before the start, since zeroing destroys what they look at. Success means the task was
  // started, not that it has finished.
  unsigned int zero(int removeContainers) {
    refuseBusyDrive();
    PCK_CheckAndRemoveActiveCtrs(ctx_, handle_, removeContainers, 0);
    SCSI_StartZero(ctx_, handle_);
    return REZ_STS_SUCCESS;
  }

  // A locked partition or a drive without metadata is reported, not passed
  // over as success.
  unsigned int removeDeadPartitions() {
    // Without params no particular partition is named; with them, one is picked by its offset and
    // size.
    if (params_ == nullptr) return CT_RemoveDeadPartitions(ctx_, handle_, nullptr);
    const uint64_t which[2] = {params_->deadPartition.offset, params_->deadPartition.size};
    return CT_RemoveDeadPartitions(ctx_, handle_, which);
  }

  // The raw status and state are turned into the final result by rezNexusOperationResult, which
  // also gets the result pointer. It may be null for the two actions. State starts at 0 in case
  // the command fails without setting it.
  unsigned int nexus(uint32_t action) {
    uint32_t state = 0;
    const unsigned int status = SCSI_NexusControl(ctx_, handle_, action, &state);
    return rezNexusOperationResult(action, status, state, result_);
  }

  // The outcome is not looked at here: REZ_THROW asks the check to throw, and that is what keeps
  // the caller from going on to its command.
  void refuseBusyDrive() { PCK_ScsiDeviceIs(ctx_, handle_, 1, REZ_THROW); }
  bool supports(uint32_t bit) const { return (ctx_->generalInfo.supportedOptions2() & bit) != 0; }

  REZAPI_CONTEXT* ctx_;
  const REZ_STORAGE_DEVICE* device_;
  unsigned int operation_;
  const REZ_STORAGE_DEVICE_OP_PARAMS* params_;
  unsigned int* result_;
  // Both start as invalid values, so an operation that skips the slice lookup does not carry a
  // plausible slice number.
  uint32_t handle_ = REZ_INVALID_DEVICE_HANDLE;
  uint32_t slice_ = 0xFFFFFFFFu;
};

}  // namespace

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezStorageDevice2(void* handle, const REZ_STORAGE_DEVICE* device, unsigned int operation,
                                          const REZ_STORAGE_DEVICE_OP_PARAMS* params, unsigned int* result) {
  using namespace STORLIB_NS;
  // Nexus actions and no-operation skip the frame's paused check; the rest run with the full
  // frame. It is settled before the context is entered because the frame itself needs it.
  const unsigned int skip = isNexusOrNoOperation(operation) ? REZ_FRAME_NO_PAUSED_CHECK : REZ_FRAME_FULL;
  return RezRunExport("RezStorageDevice2", handle, RezAccessClass::Query, skip,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (device == nullptr) return REZ_STS_BAD_PARAMETER;
                        void* owner = rezRelatedDeviceOwner(ctx, device->word[REZ_DEVICE_SERIAL]);
                        // The nested call enters the owner's context with a frame of its own and
                        // looks for an owner again, so the work is done where no further owner is
                        // found.
                        if (owner != nullptr) return RezStorageDevice2(owner, device, operation, params, result);
                        return DeviceOperation(ctx, device, operation, params, result).run();
                      });
}

REZ_EXPORT unsigned int RezStorageDevice(void* handle, const REZ_STORAGE_DEVICE* device, int operation,
                                         const REZ_STORAGE_DEVICE_OP_PARAMS* params) {
  using namespace STORLIB_NS;
  return RezRunHandlelessExport("RezStorageDevice", [&]() -> unsigned int {
    // Codes from 100 up are turned away before the handle is used; 99 still goes on to the
    // dispatch.
    if (operation > 99) return REZ_STS_NOT_SUPPORTED;
    // With no result pointer, the nexus query and the ATA password operation cannot succeed
    // through this entry: both require one and return REZ_STS_BAD_PARAMETER.
    return RezStorageDevice2(handle, device, static_cast<unsigned int>(operation), params, nullptr);
  });
}

}
