/*
 * Answers questions about the host OS type and runs the drive-letter and container-link exports as
 * far as this system can take them. Those exports pass through RezRunExport, so handle, access and
 * paused checks give their own statuses first; only a call that passes them reaches an OS hook,
 * whose thrown status the frame turns into the result. The variants taking an index or serial
 * first find a related handle and then call the plain export on it. The plug-and-play part
 * replaces window events with stubs that return at once, plus sleeps.
 */
#include "rezapi/exports/frame/RezHostOs.h"

#include "RaidLib/Util/SystemClock.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"
#include "rezapi/os/trace/RezThrow.h"

extern "C" {
REZ_EXPORT int gblSimDrvLetter[26] = {-2, -2, -2, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
}

STOR_NAMESPACE_BEGIN

unsigned int faos_GetDriveLetterUsage(REZAPI_CONTEXT*, int*) { faos_Throw(REZ_STS_NOT_ON_THIS_OS, "faos_GetDriveLetterUsage"); }

unsigned int faos_NTLinkForContainer(REZAPI_CONTEXT*, unsigned int, const tag_REZ_CONTAINER*, int, void*) {
  faos_Throw(REZ_STS_NOT_ON_THIS_OS, "faos_NTLinkForContainer");
}

void faos_updateDriveLetter(REZAPI_CONTEXT*, char) {}

int faos_OpenPnPWindow() { return 1; }
void faos_ClosePnPWindow() {}
int faos_WaitForPnPEvent(const char*, unsigned int) { return 1; }

PnPWindowGrabber::PnPWindowGrabber(int enabledFlag) : enabled(enabledFlag), windowOpen(faos_OpenPnPWindow()) {}

// A null context counts as not enabled, and then both waits return at once.
PnPWindowGrabber::PnPWindowGrabber(const REZAPI_CONTEXT* ctx)
    : enabled(ctx != nullptr && ctx->generalInfo.osType() == 10 ? 1 : 0), windowOpen(faos_OpenPnPWindow()) {}

PnPWindowGrabber::~PnPWindowGrabber() {
  if (windowOpen != 0) faos_ClosePnPWindow();
}

void PnPWindowGrabber::WaitForArrival(char* name, unsigned int timeout) {
  if (enabled == 0) return;
  if (windowOpen == 0) {
    clockSleepMs(20000);
    return;
  }
  // The event stub returns 1 without waiting, so with the window open an enabled arrival wait
  // lasts just these 15 seconds.
  if (faos_WaitForPnPEvent(name, timeout) != 0) clockSleepMs(15000);
}

void PnPWindowGrabber::WaitForRemoval(char* name, unsigned int timeout) {
  if (enabled == 0) return;
  // No sleep follows the event here, unlike on arrival: with the stub this branch returns at once,
  // and the 20 seconds below apply only without a window.
  if (windowOpen != 0) {
    faos_WaitForPnPEvent(name, timeout);
    return;
  }
  clockSleepMs(20000);
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezIsNTOS(unsigned int osType) { return osType == 1 || osType == 8 || osType == 10 ? 1 : 0; }

REZ_EXPORT unsigned int RezIsUnixOS(unsigned int osType) {
  switch (osType) {
    case 4:
    case 5:
    case 9:
    case 11:
    case 12:
    case 13:
      return 1;
    default:
      return 0;
  }
}

REZ_EXPORT unsigned int RezValidHostOs() {
  unsigned int os = faos_GetOSType();
  // Type 8 is refused here although RezIsNTOS counts it as NT, so neither answer can stand in for
  // the other.
  if (os == 2 || os == 7 || os == 8) return REZ_STS_OS_NOT_SUPPORTED;
  return 1;
}

REZ_EXPORT unsigned int RezGetOSType() {
  REZ_GENERAL_INFO2 info;
  RezGetGeneralInformation2(nullptr, &info, 0);
  return info.osType();
}

REZ_EXPORT uint64_t RezGetOwnerId(void* handle) {
  if (handle == nullptr) return 0;
  // Zeroed because the status of the query is not looked at: a query that leaves the record
  // untouched gives owner id 0.
  REZ_GENERAL_INFO info{};
  RezGetGeneralInformation(handle, &info);
  // With 0x11 in the partition table length word and 0x22 in the serial number word the id is
  // 0x0000002200000011. The cast to 64 bits must come before the shift, which would otherwise be
  // as wide as the 32-bit word.
  return static_cast<uint64_t>(recordU32(info.bytes, GI_PARTITION_TABLE_LENGTH)) |
         (static_cast<uint64_t>(recordU32(info.bytes, GI_SERIAL_NUMBER)) << 32);
}

REZ_EXPORT unsigned int RezGetDriveLetterUsage(void* handle, int* usage) {
  return RezRunExport("RezGetDriveLetterUsage", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return faos_GetDriveLetterUsage(ctx, usage); });
}

REZ_EXPORT unsigned int RezGetDriveLetterUsageEx(void* handle, unsigned int index, int* usage) {
  // The inner export runs a whole frame of its own on the related handle, so that adapter's access
  // mode and paused state are checked too. If it is the same context, RezApiContextEntry::enter
  // treats the call as a re-entry.
  return RezRunExport("RezGetDriveLetterUsageEx", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT*) {
                        void* related = nullptr;
                        unsigned int status = RezGetHandleFromIndex(handle, index, &related);
                        if (status != REZ_STS_SUCCESS) return status;
                        return RezGetDriveLetterUsage(related, usage);
                      });
}

REZ_EXPORT unsigned int RezNTLinkForContainer(void* handle, unsigned int operation, const tag_REZ_CONTAINER* container,
                                              void* argument) {
  // The Query class lets modes 0 to 6 in, and the body then narrows them by operation. In mode 4,
  // for example, operation 1 passes this check, operation 2 gets 122, and operation 5 goes
  // straight to the hook.
  return RezRunExport("RezNTLinkForContainer", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        const uint32_t mode = ctx->accessMode;
                        if (operation == 1) {
                          if (mode != 1 && mode != 3 && mode != 4 && mode != 5 && mode != 6) {
                            return REZ_STS_CHANGE_ACCESS_REQUIRED;
                          }
                          // A nonzero override wins over the reported type: override 10 on a host
                          // of type 4 ends operation 1 with 533.
                          uint32_t os = ctx->generalInfo.osTypeOverride() != 0 ? ctx->generalInfo.osTypeOverride()
                                                                               : ctx->generalInfo.osType();
                          if (os == 10) return REZ_STS_NOT_ON_W2K;
                        } else if (operation != 5 && operation != 6) {
                          if (mode != 1 && mode != 3 && mode != 6) return REZ_STS_CHANGE_ACCESS_REQUIRED;
                        }
                        return faos_NTLinkForContainer(ctx, operation, container, 1, argument);
                      });
}

REZ_EXPORT unsigned int RezLinkForContainerExInternal(void* handle, unsigned int serial, unsigned int operation,
                                                      const tag_REZ_CONTAINER* container, void* argument) {
  return RezRunExport("RezLinkForContainerExInternal", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT*) {
                        void* related = nullptr;
                        unsigned int status = RezGetHandleFromSerial(handle, serial, &related);
                        // A failed lookup is returned as it is, before the related handle is used.
                        if (status != REZ_STS_SUCCESS) return status;
                        return RezNTLinkForContainer(related, operation, container, argument);
                      });
}

}
