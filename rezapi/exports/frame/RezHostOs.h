#pragma once
// Host OS predicates and the entry points that only other operating systems
// serve: on this system they keep their checks and end in OS hooks that
// answer 514.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

struct tag_REZ_CONTAINER;

// The host OS type (general-information word GI_OS_TYPE) of a plug-and-play host.
enum : uint32_t { REZ_OS_PLUG_AND_PLAY_HOST = 10 };

extern "C" {
// One entry per drive letter A to Z; nothing reads it on this system.
REZ_EXPORT extern int gblSimDrvLetter[26];

REZ_EXPORT unsigned int RezIsNTOS(unsigned int osType);
REZ_EXPORT unsigned int RezIsUnixOS(unsigned int osType);
// 213 when the host OS type is 2, 7 or 8, else 1.
REZ_EXPORT unsigned int RezValidHostOs();
REZ_EXPORT unsigned int RezGetOSType();
// Low half: general-information word 2284; high half: word 2288. 0 for null.
REZ_EXPORT uint64_t RezGetOwnerId(void* handle);
REZ_EXPORT unsigned int RezGetDriveLetterUsage(void* handle, int* usage);
REZ_EXPORT unsigned int RezGetDriveLetterUsageEx(void* handle, unsigned int index, int* usage);
REZ_EXPORT unsigned int RezNTLinkForContainer(void* handle, unsigned int operation, const tag_REZ_CONTAINER* container,
                                              void* argument);
REZ_EXPORT unsigned int RezLinkForContainerExInternal(void* handle, unsigned int serial, unsigned int operation,
                                                      const tag_REZ_CONTAINER* container, void* argument);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : unsigned int {
  REZ_STS_OS_NOT_SUPPORTED = 213,
  REZ_STS_NOT_ON_W2K = 533
};

// OS hooks of other systems; each throws 514 here.
unsigned int faos_GetDriveLetterUsage(REZAPI_CONTEXT* ctx, int* usage);
unsigned int faos_NTLinkForContainer(REZAPI_CONTEXT* ctx, unsigned int operation, const tag_REZ_CONTAINER* container,
                                     int flag, void* argument);
// Brings the host's drive letter of a container up to date; this system
// has none, so there is nothing to do.
void faos_updateDriveLetter(REZAPI_CONTEXT* ctx, char letter);
int faos_OpenPnPWindow();
void faos_ClosePnPWindow();
int faos_WaitForPnPEvent(const char* name, unsigned int timeout);

// Waits for a host device to arrive or go on systems with plug-and-play
// notification windows; on this system the waits are fixed sleeps.
class PnPWindowGrabber {
 public:
  explicit PnPWindowGrabber(int enabled);
  explicit PnPWindowGrabber(const REZAPI_CONTEXT* ctx);
  ~PnPWindowGrabber();
  PnPWindowGrabber(const PnPWindowGrabber&) = delete;
  PnPWindowGrabber& operator=(const PnPWindowGrabber&) = delete;

  void WaitForArrival(char* name, unsigned int timeout);
  void WaitForRemoval(char* name, unsigned int timeout);

  int enabled = 0;
  int windowOpen = 0;
};

STOR_NAMESPACE_END
