// Single-purpose device exports: SSD wear-out parameters (CT 257) and JBOD,
// a drive passed to the host as one disk (CT 242) and taken back (CT 243).

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/devices/RezStorageDeviceOperation.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

// Each command has its own completion answer: 242 is confirmed by 403 and 243 by 405. The last
// value is not a command but bit 27 of the second option word.
enum : uint32_t {
  CT_CREATE_JBOD = 242,
  CT_DELETE_JBOD = 243,
  CT_SET_WEAROUT_PARAMS = 257,
  CT_JBOD_CREATED = 403,
  CT_JBOD_DELETED = 405,
  SO2_JBOD = 1u << 27
};

// Shared by create and delete, which differ only in the command and the answer expected in done.
unsigned int jbodCommand(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, uint32_t command, uint32_t done) {
  if ((ctx->generalInfo.supportedOptions2() & SO2_JBOD) == 0) return REZ_STS_NOT_SUPPORTED;
  if (device == nullptr) return REZ_STS_BAD_PARAMETER;
  // word0 carries the slice out and the controller's answer back, so the slice is gone after the
  // call.
  unsigned int word0 = CT_GetSliceFromDriveHandle(ctx, SCSI_GetInternalID(ctx, device), 1, nullptr);
  const unsigned int status =
      CT_SendReceiveFIB(ctx, command, &word0, nullptr, nullptr, nullptr, 0, nullptr, 0, 0);
  // A delivered command is not yet a completed one. For a create, success with any word other than
  // 403 becomes a general failure; a failed status passes through unchanged.
  if (status == REZ_STS_SUCCESS && word0 != done) return REZ_STS_GENERAL_FAILURE;
  return status;
}

}  // namespace

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int REZSetWearOutParams(void* handle, unsigned int a, unsigned int b, unsigned int c) {
  using namespace STORLIB_NS;
  return RezRunExport("REZSetWearOutParams", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // The words are passed by address, so they are gathered in a local array;
                        // anything written back ends there and does not reach the caller.
                        unsigned int words[3] = {a, b, c};
                        const unsigned int status = CT_SendReceiveFIB(ctx, CT_SET_WEAROUT_PARAMS, &words[0],
                                                                      &words[1], &words[2], nullptr, 0, nullptr, 0, 0);
                        // Success is 1 in this API, so a status of 0 names no result and is turned
                        // into a general failure.
                        return status == 0 ? static_cast<unsigned int>(REZ_STS_GENERAL_FAILURE) : status;
                      });
}

REZ_EXPORT unsigned int RezCreateJBOD(void* handle, const REZ_STORAGE_DEVICE* device) {
  using namespace STORLIB_NS;
  return RezRunExport("RezCreateJBOD", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return jbodCommand(ctx, device, CT_CREATE_JBOD, CT_JBOD_CREATED); });
}

REZ_EXPORT unsigned int RezDeleteJBOD(void* handle, const REZ_STORAGE_DEVICE* device) {
  using namespace STORLIB_NS;
  return RezRunExport("RezDeleteJBOD", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return jbodCommand(ctx, device, CT_DELETE_JBOD, CT_JBOD_DELETED); });
}

}
