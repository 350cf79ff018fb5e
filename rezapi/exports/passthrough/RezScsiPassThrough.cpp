/*
 * Sends one caller-supplied SCSI CDB to a physical device. The export first decides whether a
 * paused adapter may take it, then hands devices that belong to a related handle to that handle,
 * and checks the arguments only for devices it serves itself. The OS layer does the transfer;
 * afterwards its sense flag is taken out of the request status, so that callers can compare plain
 * codes.
 */
#include "rezapi/exports/passthrough/RezPassThrough.h"

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kPassThroughWhilePaused = 1u << 3;  // supported-options word
constexpr unsigned int kSenseReturned = 0x80;          // request-status bit set by the OS layer
constexpr unsigned int kLongestCdb = 16;

}  // namespace

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezSendScsiCommand(void* handle, const REZ_STORAGE_DEVICE* device, unsigned int cdbLength,
                                           unsigned char* cdb, unsigned int* dataLength, unsigned char* data,
                                           unsigned int dataBufferLength, REZ_SCSI_DATA_DIR direction, int wantSense,
                                           unsigned int* senseLength, unsigned char* sense,
                                           unsigned int senseBufferLength, unsigned int* scsiStatus,
                                           unsigned int* requestStatus) {
  using namespace STORLIB_NS;
  // Pass-through serves read-only handles too: enclosure control and
  // firmware downloads are sent that way.
  return RezRunExport(
      "RezSendScsiCommand", handle, RezAccessClass::Query, REZ_FRAME_NO_PAUSED_CHECK,
      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
        // The frame is told to skip its own paused check because the answer depends on the
        // adapter: one with the option bit takes pass-through commands even while paused.
        if (ctx->bPaused.load() != 0 && (ctx->generalInfo.supportedOptions2() & kPassThroughWhilePaused) == 0) {
          return REZ_STS_ADAPTER_PAUSED;
        }
        // Comes before the bus check, since the bus number has to be judged against the adapter
        // that owns the device. The owner's call repeats the whole body with its own context.
        if (device != nullptr) {
          void* owner = rezRelatedDeviceOwner(ctx, device->word[REZ_DEVICE_SERIAL]);
          if (owner != nullptr) {
            return RezSendScsiCommand(owner, device, cdbLength, cdb, dataLength, data, dataBufferLength, direction,
                                      wantSense, senseLength, sense, senseBufferLength, scsiStatus, requestStatus);
          }
        }
        if (device == nullptr || device->word[REZ_DEVICE_BUS] >= ctx->generalInfo.nBuses()) {
          return REZ_STS_BAD_PARAMETER;
        }
        if (cdbLength == 0 || cdbLength > kLongestCdb || cdb == nullptr) return REZ_STS_BAD_PARAMETER;
        if (dataLength == nullptr || scsiStatus == nullptr || requestStatus == nullptr) return REZ_STS_BAD_PARAMETER;
        if (direction > REZ_SCSI_DATA_OUT) return REZ_STS_BAD_PARAMETER;
        // Without a data phase a null buffer and a length of 0 are fine.
        if (direction != REZ_SCSI_DATA_NONE && (data == nullptr || dataBufferLength == 0)) {
          return REZ_STS_BAD_PARAMETER;
        }
        if (wantSense != 0 && (sense == nullptr || senseLength == nullptr)) return REZ_STS_BAD_PARAMETER;

        unsigned int status =
            faos_SendScsiCommand(ctx, device, cdbLength, cdb, dataLength, data, dataBufferLength, direction,
                                 wantSense, senseLength, sense, senseBufferLength, scsiStatus, requestStatus);
        if (status != REZ_STS_SUCCESS) return status;
        // With no sense flag, the length is set to 0 so that callers do not read stale sense
        // bytes. Removing the flag turns 0x92 into 0x12, for example. Neither step is done when
        // the send itself failed.
        if (wantSense != 0 && (*requestStatus & kSenseReturned) == 0) *senseLength = 0;
        *requestStatus &= ~kSenseReturned;
        return status;
      });
}

}  // extern "C"
