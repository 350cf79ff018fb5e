#pragma once
// Controller events delivered to a client: polling from the handle's own
// AIF slot, the general callback on the AIF thread, and broadcasts to every
// receiver on the controller.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

enum : unsigned int {
  REZ_STS_NO_PENDING_EVENTS = 336,
  REZ_STS_EVENT_CHANNEL_REOPENED = 611,
  AifReqSendAPIReport = 107,
  AIF_API_REPORT_REQUEST_SIZE = 68
};

typedef unsigned int (*REZ_GENERAL_CALLBACK_FN)(void* handle, unsigned int eventType, void* details, void* context);

// Calls the general callback for one event when its mask shares a bit with
// the type; a result of 0 clears the type's bits from the mask. The function,
// mask and context are read as one.
void RezCallGeneralCallback(REZAPI_CONTEXT* ctx, unsigned int eventType, REZ_EVENT_DETAILS* details);

// Marks the partition cache stale for the events that change the container
// configuration, then calls the general callback (with ctx; other is unused).
void AIF_FilterAndProcessEvent(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, unsigned int eventType,
                               REZ_EVENT_DETAILS* details);
// Translates a notification and delivers it; statuses thrown are swallowed.
void AIF_ProcessEventNotify(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* body);
// Broadcasts one event (request 107, 68 bytes: only the first 52 bytes of
// the details travel); throws the status of a failed request.
void AIF_SendEventToAllClients(REZAPI_CONTEXT* ctx, unsigned int eventType, const REZ_EVENT_DETAILS* details);

STOR_NAMESPACE_END

extern "C" {
REZ_EXPORT unsigned int RezPollForEvent(void* handle, unsigned int size, void* buffer);
REZ_EXPORT unsigned int RezRegisterGeneralCallback(void* handle, unsigned int eventMask,
                                                   STORLIB_NS::REZ_GENERAL_CALLBACK_FN callback,
                                                   void* callbackContext);
REZ_EXPORT unsigned int FtaNotifyAppFilesysChanged(void* handle, unsigned int container);
}
