// Delivering controller events: polling, the general callback, broadcasts.

#include "rezapi/exports/events_tasks/RezEventDelivery.h"

#include <string.h>

#include "rezapi/transport/AifThread.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/driver/FauxAifChannel.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

// Brings controller events to the application in two ways and announces events to other clients.
// The AIF thread's handlers parse a notification, drop the configuration cache when the event
// calls for it, and then run the registered callback. Polling instead fetches one AIF from the
// context's own channel and copies it out as a 392-byte record, without touching the cache or the
// callback. The callback's mask, function and context pointer are shared between threads and are
// accessed under generalCallbackLock.
STOR_NAMESPACE_BEGIN

namespace {

const char kCallbackTrace[] = "callback-from-RezRegisterGeneralCallback";

// Container event codes that change the configuration: general error,
// failover started, drive failure, RAID 5 rebuild start and restart, RAID 5
// drive failure, RAID 5 and RAID 6 rebuild done.
bool changesConfiguration(unsigned int eventType, const REZ_EVENT_DETAILS* details) {
  switch (eventType) {
    case REZ_EM_CONFIG_CHANGE:
    case REZ_EM_CONTAINER_CHANGE:
    case REZ_EM_CONTAINER_ADD:
    case REZ_EM_CONTAINER_DELETE:
      return true;
    case REZ_EM_CONTAINER_EVENT:
      break;
    default:
      return false;
  }
  // A container event without details has no code to judge, so it leaves the cache alone.
  if (details == nullptr) return false;
  // The event code is the word at details byte 12: code 9 counts as a change, code 5 does not.
  switch (recordU32(details->bytes, 12)) {
    case 0: case 4: case 9: case 10: case 11: case 12: case 19: case 29:
      return true;
    default:
      return false;
  }
}

void onEventNotify(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* body, size_t length) {
  // The parser may read the type word and 320 bytes of text, so a body under 324 bytes is dropped
  // rather than read past its end.
  if (length < AIF_EVENT_BODY_MIN) return;
  AIF_ProcessEventNotify(ctx, other, body);
}

// The report is delivered twice, as a general event and through RezDeliverJobProgress. Each has
// its own try block, so a REZ_STATUS from the first does not suppress the second.
void onJobProgress(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* report) {
  try {
    unsigned int type = 0;
    REZ_EVENT_DETAILS details;
    ParseAifJobProgress(ctx, report, &type, &details);
    AIF_FilterAndProcessEvent(ctx, other, type, &details);
  } catch (REZ_STATUS) {
  }
  try {
    RezDeliverJobProgress(ctx, other, report);
  } catch (REZ_STATUS) {
  }
}

void onApiReport(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, uint32_t eventType, const unsigned char* details,
                 size_t length) {
  // A zeroed copy gives the callback a full 320 bytes: a shorter report is padded with zeros and a
  // longer one is cut.
  REZ_EVENT_DETAILS copy{};
  memcpy(copy.bytes, details, length < sizeof copy.bytes ? length : sizeof copy.bytes);
  try {
    AIF_FilterAndProcessEvent(ctx, other, eventType, &copy);
  } catch (REZ_STATUS) {
  }
}

const AifHandlers kEventHandlers{onEventNotify, onJobProgress, onApiReport};
// The AIF thread of every context delivers through these.
const bool kInstalled = (AIF_SetHandlers(&kEventHandlers), true);

// Builds the event of one AIF; false when the AIF yields none.
bool buildEvent(REZAPI_CONTEXT* ctx, _FIB* fib, tag_REZ_EVENT* event) {
  // Only notifications fill the group record; for job progress and API reports it stays zero from
  // here.
  memset(event->bytes, 0, sizeof event->bytes);
  unsigned int type = 0;
  // Points into the record at byte 8, so the parsers below write the details in place.
  auto* details = reinterpret_cast<REZ_EVENT_DETAILS*>(event->bytes + REZ_EVENT_DETAILS_OFFSET);
  const unsigned char* data = fibData(fib);
  switch (fibDataU32(fib, 0)) {
    case AifCmdEventNotify: {
      tag_REZ_EVENT_GROUP_INFO group;
      if (ParseAifEventNotifyFib(ctx, nullptr, data + AIF_BODY_OFFSET, &type, details, &group) == 0) return false;
      memcpy(event->bytes + REZ_EVENT_GROUP_OFFSET, group.bytes, sizeof group.bytes);
      break;
    }
    case AifCmdJobProgress:
      if (AIF_JobProgressReportCount(fibSize(fib)) == 0) return false;
      ParseAifJobProgress(ctx, data + AIF_BODY_OFFSET, &type, details);
      break;
    case AifCmdAPIReport:
      type = fibDataU32(fib, AIF_API_REPORT_TYPE);
      memcpy(details->bytes, data + AIF_API_REPORT_DETAILS, REZ_EVENT_DETAILS_SIZE);
      break;
    default:
      return false;
  }
  // The type goes in last, since each case finds it in its own way.
  setRecordU32(event->bytes, 0, type);
  return true;
}

unsigned int pollOnce(REZAPI_CONTEXT* ctx, unsigned int size, void* buffer) {
  if (buffer == nullptr) return REZ_STS_BAD_PARAMETER;
  // Checked before the fetch, so a short buffer loses no event.
  if (size < REZ_EVENT_SIZE) return REZ_STS_BUFFER_TOO_SMALL;
  // Opened by the first poll and kept in the context for later ones.
  if (ctx->pAifPollChannel == nullptr) ctx->pAifPollChannel = faos_OpenAIFReceiveChannel(ctx);
  _FIB fib;
  memset(fib.bytes, 0, sizeof fib.bytes);
  switch (faos_GetAIF(ctx, ctx->pAifPollChannel, 0, &fib)) {
    case AIF_GOT_FIB:
      break;
    case AIF_SLOT_CLOSING: {
      void* old = ctx->pAifPollChannel;
      // Cleared before the close and the reopening, so if opening throws, the next poll finds null
      // and opens a new channel instead of using the closed one.
      ctx->pAifPollChannel = nullptr;
      try {
        faos_CloseAIFReceiveChannel(ctx, old);
      } catch (REZ_STATUS) {
        // The host side of the slot is free again either way.
      }
      ctx->pAifPollChannel = faos_OpenAIFReceiveChannel(ctx);
      return REZ_STS_EVENT_CHANNEL_REOPENED;
    }
    default:
      return REZ_STS_NO_PENDING_EVENTS;
  }
  tag_REZ_EVENT event;
  // The AIF has already been taken from the channel, so one that yields no event is used up and
  // this poll ends as if nothing were pending.
  if (!buildEvent(ctx, &fib, &event)) return REZ_STS_NO_PENDING_EVENTS;
  memcpy(buffer, event.bytes, sizeof event.bytes);
  return REZ_STS_SUCCESS;
}

}  // namespace

// Copies the function and its context under the lock but calls outside it, so the callback may
// itself register again, which takes the same non-recursive mutex. The mask test looks for any
// common bit: type 0x9 passes a mask that has only 0x1 or only 0x8.
void RezCallGeneralCallback(REZAPI_CONTEXT* ctx, unsigned int eventType, REZ_EVENT_DETAILS* details) {
  REZ_GENERAL_CALLBACK function;
  void* context;
  {
    std::lock_guard<std::mutex> lock(ctx->generalCallbackLock);
    if ((ctx->generalCallbackMask & eventType) == 0 || ctx->fnGeneralCallback == nullptr) return;
    function = ctx->fnGeneralCallback;
    context = ctx->pGeneralCallbackContext;
  }
  RezApiEntryExit trace(kCallbackTrace);
  // A nonzero return keeps the subscription. Zero removes all bits of this type from the mask:
  // type 0x9 turns mask 0x19 into 0x10.
  if (function(ctx->hAdapter, eventType, details, context) != 0) return;
  std::lock_guard<std::mutex> lock(ctx->generalCallbackLock);
  ctx->generalCallbackMask &= ~eventType;
}

void AIF_FilterAndProcessEvent(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT*, unsigned int eventType,
                               REZ_EVENT_DETAILS* details) {
  // Invalidated before the callback runs, so a callback that asks for the configuration is not
  // answered from the cache as it stood before the event.
  if (changesConfiguration(eventType, details)) CT_InvalidateCache(ctx);
  RezCallGeneralCallback(ctx, eventType, details);
}

// A REZ_STATUS from the parser's lookups ends here and the event is not delivered; it must not
// escape into the calling thread.
void AIF_ProcessEventNotify(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* body) {
  try {
    unsigned int type = 0;
    REZ_EVENT_DETAILS details;
    tag_REZ_EVENT_GROUP_INFO group;
    if (ParseAifEventNotifyFib(ctx, nullptr, body, &type, &details, &group) == 0) return;
    AIF_FilterAndProcessEvent(ctx, other, type, &details);
  } catch (REZ_STATUS) {
  }
}

void AIF_SendEventToAllClients(REZAPI_CONTEXT* ctx, unsigned int eventType, const REZ_EVENT_DETAILS* details) {
  // Zeroed, so null details are sent as 320 zero bytes. The type and details sit at the same
  // offsets from which buildEvent reads a received API report.
  unsigned char request[AIF_API_REPORT_DETAILS + REZ_EVENT_DETAILS_SIZE] = {};
  setRecordU32(request, 0, AifReqSendAPIReport);
  setRecordU32(request, AIF_API_REPORT_TYPE, eventType);
  if (details != nullptr) memcpy(request + AIF_API_REPORT_DETAILS, details->bytes, REZ_EVENT_DETAILS_SIZE);
  AIF_SendFIB(ctx, request, AIF_API_REPORT_REQUEST_SIZE, nullptr, 1);
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

REZ_EXPORT unsigned int RezPollForEvent(void* handle, unsigned int size, void* buffer) {
  (void)kInstalled;
  return RezRunExport("RezPollForEvent", handle, RezAccessClass::Query, REZ_FRAME_NO_PAUSED_CHECK,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int { return pollOnce(ctx, size, buffer); });
}

REZ_EXPORT unsigned int RezRegisterGeneralCallback(void* handle, unsigned int eventMask,
                                                   REZ_GENERAL_CALLBACK_FN callback, void* callbackContext) {
  return RezRunExport("RezRegisterGeneralCallback", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        {
                          // All three fields change under one lock, so an event arriving on
                          // another thread cannot pair the old function with the new context
                          // pointer.
                          std::lock_guard<std::mutex> lock(ctx->generalCallbackLock);
                          ctx->generalCallbackMask = eventMask;
                          ctx->fnGeneralCallback = callback;
                          ctx->pGeneralCallbackContext = callbackContext;
                        }
                        // Runs after the lock's scope has closed, because RezCallGeneralCallback
                        // takes the same mutex. The callback is thus called on the registering
                        // thread before the export returns, and returning 0 there already drops
                        // the acknowledge bit.
                        if ((eventMask & REZ_EM_ACKNOWLEDGE) != 0) {
                          RezCallGeneralCallback(ctx, REZ_EM_ACKNOWLEDGE, nullptr);
                        }
                        CT_UpdateEvents(ctx);
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int FtaNotifyAppFilesysChanged(void* handle, unsigned int container) {
  return RezRunExport("FtaNotifyAppFilesysChanged", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        REZ_EVENT_DETAILS details{};
                        tag_REZ_CONTAINER ref{};
                        // Outside the try block below, so a failed lookup still fails the export;
                        // only a failed send is ignored.
                        PopulateContainerContents(&ref, ctx, container);
                        setRecordU32(details.bytes, 0, ref.container);
                        setRecordU32(details.bytes, 4, ref.uid);
                        setRecordU32(details.bytes, 8, ref.serialWord1);
                        try {
                          AIF_SendEventToAllClients(ctx, REZ_EM_FILE_SYSTEM_CHANGE, &details);
                        } catch (REZ_STATUS) {
                          // The export reports the change as announced either way.
                        }
                        return REZ_STS_SUCCESS;
                      });
}
