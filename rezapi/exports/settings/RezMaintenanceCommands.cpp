// Maintenance exports over one controller command or OS action each: bus and
// controller resets, the NVSRAM clear, the controller's device cache policy
// and the split of a device handle into bus, target and lun.

#include "rezapi/exports/settings/RezMaintenance.h"

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/devices/CtControllerDeviceCachePolicy.h"
#include "rezapi/os/driver/FauxScsi.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"
#include "rezapi/commands/devices/ScsiDevice.h"

using namespace STORLIB_NS;

namespace {
// Each export runs one action inside RezRunExport, which supplies the context and is told whether
// the call is a query or a change. The bus reset checks its argument against the controller's own
// bus count first, and its Ex form finds a related controller's handle and calls the plain export
// with it. The controller reset and NVSRAM clear return the command's own status, while the bus
// reset and the cache policy report success once their command has returned.
constexpr unsigned int kResetBus = 22;
}  // namespace

extern "C" {

// Runs without the frame's paused check, unlike the other exports here. Bus information is read
// first, and a failure there is returned before any reset is sent.
REZ_EXPORT unsigned int RezResetScsiBus(void* handle, unsigned int bus) {
  return RezRunExport("RezResetScsiBus", handle, RezAccessClass::Change, REZ_FRAME_NO_PAUSED_CHECK,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        EnhancedGetBusInfo_CSS info;
                        const unsigned int status = SCSI_GetBusInfo(ctx, &info);
                        if (status != REZ_STS_SUCCESS) return status;
                        // Bus numbers count from 0, so with two buses 0 and 1 are accepted and 2
                        // gives REZ_STS_CHANNEL_NOT_FOUND.
                        if (bus >= recordU32(info.bytes, BUS_INFO_BUSES)) return REZ_STS_CHANNEL_NOT_FOUND;
                        unsigned char payload[4];
                        setRecordU32(payload, 0, bus);
                        // The reset's own answer is not judged.
                        SCSI_sendfib(ctx, 0, kResetBus, payload, sizeof payload, 0);
                        return static_cast<unsigned int>(REZ_STS_SUCCESS);
                      });
}

// Two frames are nested: the full one for the caller's handle here, and the one RezResetScsiBus
// opens for the related handle. The bus number is therefore checked against the related
// controller's buses.
REZ_EXPORT unsigned int RezResetScsiBusEx(void* handle, unsigned int index, unsigned int bus) {
  return RezRunExport("RezResetScsiBusEx", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT*) -> unsigned int {
                        void* related = nullptr;
                        const unsigned int status = RezGetHandleFromIndex(handle, index, &related);
                        // The related handle is used only after the lookup has succeeded.
                        if (status != REZ_STS_SUCCESS) return status;
                        return RezResetScsiBus(related, bus);
                      });
}

REZ_EXPORT unsigned int RezResetController(void* handle) {
  return RezRunExport("RezResetController", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return faos_ResetController(ctx); });
}

REZ_EXPORT unsigned int RezClearControllerNvsRam(void* handle) {
  return RezRunExport("RezClearControllerNvsRam", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return CT_ClearControllerNvsRam(ctx); });
}

// Both values are handed on without a range check.
REZ_EXPORT unsigned int RezSetControllerDeviceCachePolicy(void* handle, int first, int second) {
  return RezRunExport("RezSetControllerDeviceCachePolicy", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) {
                        CT_SetControllerDeviceCachePolicy(ctx, first, second);
                        return static_cast<unsigned int>(REZ_STS_SUCCESS);
                      });
}

REZ_EXPORT unsigned int RezGetBusTargetLunFromDevHandle(void* handle, unsigned int deviceHandle, unsigned int* bus,
                                                        unsigned int* target, unsigned int* lun) {
  return RezRunExport("RezGetBusTargetLunFromDevHandle", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // The pointers are checked together before the first write, so a null one
                        // leaves the other outputs untouched.
                        if (bus == nullptr || target == nullptr || lun == nullptr) return REZ_STS_BAD_PARAMETER;
                        // The split helpers take a signed handle; the cast keeps the bit pattern,
                        // so 0xFFFFFFFF is passed as -1.
                        const int h = static_cast<int>(deviceHandle);
                        *bus = RezApiGetBusFromDeviceHandle(ctx, h);
                        *target = RezApiGetTargetFromDeviceHandle(ctx, h);
                        *lun = RezApiGetLunFromDeviceHandle(ctx, h);
                        return REZ_STS_SUCCESS;
                      });
}

}  // extern "C"
