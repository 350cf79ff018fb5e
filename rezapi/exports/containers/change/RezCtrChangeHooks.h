#pragma once
// The layer through which container commands tell the host OS that a
// container is about to change, has changed, must be shown or is being
// removed. Each hook has an internal form on a context and an export on a
// handle (9 for an unknown one; no API mutex, access or paused check); a
// status the OS layer throws becomes the result.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/host/FauxCtrPrep.h"
#include "rezapi/vocabulary/RezExport.h"

extern "C" {
REZ_EXPORT unsigned int RezPrepareCtrForChange(void* handle, int container, STORLIB_NS::FAOS_CTR_CHANGE_BASE** record);
REZ_EXPORT unsigned int RezCtrChangeComplete(void* handle, int container, int failed,
                                             STORLIB_NS::FAOS_CTR_CHANGE_BASE* record);
REZ_EXPORT unsigned int RezExposeCtrToOs(void* handle, int container, int data);
REZ_EXPORT unsigned int RezPrepareCtrForRemoval(void* handle, int container, int permanent, int forced,
                                                STORLIB_NS::FAOS_CTR_REMOVE_BASE** record);
REZ_EXPORT unsigned int RezCtrRemovalComplete(void* handle, int container, int failed,
                                              STORLIB_NS::FAOS_CTR_REMOVE_BASE* record);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

unsigned int RezCtrIsSystemBootDevice(REZAPI_CONTEXT* ctx, int container, int* answer);
unsigned int RezPrepareCtrForChange(REZAPI_CONTEXT* ctx, int container, FAOS_CTR_CHANGE_BASE** record);
unsigned int RezCtrChangeComplete(REZAPI_CONTEXT* ctx, int container, int failed, FAOS_CTR_CHANGE_BASE* record);
// Nothing when the controller shows its containers to the host itself
// (adapter option bit 25).
unsigned int RezExposeCtrToOs(REZAPI_CONTEXT* ctx, int container, int data);
// Without a host driver nothing is prepared (1, null record). Otherwise the
// OS layer's record; 480 when the host has the container open and forced is
// clear.
unsigned int RezPrepareCtrForRemoval(REZAPI_CONTEXT* ctx, int container, int permanent, int forced,
                                     FAOS_CTR_REMOVE_BASE** record);
unsigned int RezCtrRemovalComplete(REZAPI_CONTEXT* ctx, int container, int failed, FAOS_CTR_REMOVE_BASE* record);

STOR_NAMESPACE_END
