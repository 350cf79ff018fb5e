#pragma once
// The host's side of a container change: showing a container's disk to the
// Linux SCSI layer (the host's scan file, else "/proc/scsi/scsi") and taking
// it away, re-reading its partitions after a change, and the removal of a
// deleted container's disk (usage check, the driver's delete, the SCSI
// remove). Also the hooks that this host answers locally.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/host/FaosContainerUsage.h"

struct tag_REZ_CONTAINER;

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// A change needs nothing prepared on this host: the record stays null.
struct FAOS_CTR_CHANGE_BASE {
  uint32_t words[6];
};

// An outstanding removal: word 1 the container, word 5 the force flag.
struct FAOS_CTR_REMOVE_BASE {
  uint32_t words[6];
  uint32_t container() const { return words[1]; }
  uint32_t force() const { return words[5]; }
};
static_assert(sizeof(FAOS_CTR_REMOVE_BASE) == 24, "six words");

enum : int { FAUX_DELETE_DISK_SENDS = 5, FAUX_DELETE_DISK_RETRY_MS = 1000 };

// Adds the container's disk to the host: "b t l" to the host's scan file, or
// "scsi add-single-device h 0 t l" to "/proc/scsi/scsi"; nothing when neither
// can be written or the container is beyond the limit. data is only logged.
void faux_ExposeCtrToOs(REZAPI_CONTEXT* ctx, int ctr, int data);
// Removes the container's disk from the host ("scsi remove-single-device").
void faux_UnExposeCtrToOs(REZAPI_CONTEXT* ctx, int ctr);

// Exposure, then a re-read of the container's partition table. Returns 1.
int faos_ExposeCtrToOs(REZAPI_CONTEXT* ctx, int ctr, int data);
void faos_UnExposeCtrToOs(REZAPI_CONTEXT* ctx, int ctr);

FAOS_CTR_CHANGE_BASE* faos_PrepareCtrForChange(REZAPI_CONTEXT* ctx, int ctr);
// Exposes the container again, whether or not the change failed.
void faos_CtrChangeComplete(REZAPI_CONTEXT* ctx, int ctr, int failed, FAOS_CTR_CHANGE_BASE* record);

// Null without the host driver. Unless forced, a container the host has open
// or mounted is refused with 480. Otherwise a new record for the completion,
// released with faos_FreeCtrRemoveRecord.
FAOS_CTR_REMOVE_BASE* faos_PrepareCtrForRemoval(REZAPI_CONTEXT* ctx, int ctr, int permanent, int force);
// Completes a removal. After a success (failed 0) the driver deletes the
// disk (sent up to five times one second apart while it answers EBUSY; then,
// or on any other refusal, 479) and the host drops it. After a failure
// (failed 1: the controller refused the change, the container still exists)
// the container is exposed again instead. Nothing without the host driver.
void faos_CtrRemovalComplete(REZAPI_CONTEXT* ctx, int ctr, int failed, FAOS_CTR_REMOVE_BASE* record);
void faos_FreeCtrRemoveRecord(FAOS_CTR_REMOVE_BASE* record);

// Exposes the container again (data 1). Returns 1.
int faos_RestoreDriveLetters(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container);

// Hooks with nothing to do on this host.
int faos_CtrIsSystemDevice(REZAPI_CONTEXT* ctx, int ctr);
int faos_DrvLtrIsSystemDevice(REZAPI_CONTEXT* ctx, char letter);
int faos_CtrIsSystemBootDevice(REZAPI_CONTEXT* ctx, char letter);
int faos_CtrIsSystemBootDevice(REZAPI_CONTEXT* ctx, int ctr);
int faos_CtrIsSystemBootDevice(REZAPI_CONTEXT* ctx, int ctr, int partition);
void faos_FillHandleArray(REZAPI_CONTEXT* ctx, int ctr);
void faos_FreeHandleArray(REZAPI_CONTEXT* ctx);
void faos_FlushDataOnContainer(REZAPI_CONTEXT* ctx, int ctr);
void faos_PauseContainerIO(REZAPI_CONTEXT* ctx, int ctr);
void faos_ResumeContainerIO(REZAPI_CONTEXT* ctx, int ctr);
int faos_DriveIsSystemBootDevice(REZAPI_CONTEXT* ctx, int drive);
int faos_DriveIsSystemDevice(REZAPI_CONTEXT* ctx, int drive);
int faos_CtrValid(REZAPI_CONTEXT* ctx, int ctr);
int faos_W2kOpenPnPRegistrationWindow();
int faos_W2kWaitOnRemovalPnPRegistrationNotification(char* name, unsigned timeout);
int faos_W2kWaitOnArrivalPnPRegistrationNotification(char* name, unsigned timeout);
void faos_W2kClosePnPRegistrationWindow();

STOR_NAMESPACE_END
