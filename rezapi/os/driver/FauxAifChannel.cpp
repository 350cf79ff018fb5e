/*
 * Hands out the receive slots of a controller's channel and moves adapter-initiated FIBs from the
 * driver into the caller's buffer. A slot is opened, fetched from any number of times and then
 * closed; hAifMutex guards its flags, but is not held while a fetch sits in the driver or sleeps.
 * A close therefore raises bClosing and, if a fetch is running, posts hWakeSema and waits on
 * hDoneSema until the fetch has let go. Only then is the registration removed and the slot made
 * free.
 */
#include "rezapi/os/driver/FauxAifChannel.h"

#include <errno.h>
#include <pthread.h>
#include <string.h>

#include "rezapi/os/sync/CSemaHandle.h"
#include "rezapi/os/driver/FauxCommContext.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned kPollMs = 50;

const char* errnoText(int error) { return error == 0 ? "" : strerror(error); }
const char* waitingMark(const FAUX_AIF_CHANNEL* slot) { return slot->bWaiting != 0 ? "w" : ""; }
// bClosing is read outside the channel mutex by a running fetch.
bool isClosing(const FAUX_AIF_CHANNEL* slot) { return __atomic_load_n(&slot->bClosing, __ATOMIC_ACQUIRE) != 0; }
// The release store pairs with the acquire load in isClosing, so a fetch polling without the mutex
// sees the flag.
void setClosing(FAUX_AIF_CHANNEL* slot, uint32_t value) { __atomic_store_n(&slot->bClosing, value, __ATOMIC_RELEASE); }

uint64_t selfId() { return static_cast<uint64_t>(pthread_self()); }

}  // namespace

void* faos_OpenAIFReceiveChannel(REZAPI_CONTEXT* ctx) {
  RezUxDbgFilePrintf(FAUX_AIF, 3, "-> faos_OpenAIFReceiveChannel\n");
  if (ctx->bNoHostDriver != 0 || ctx->pCommContext == nullptr) {
    RezUxDbgFilePrintf(FAUX_AIF, 1, "-- faos_OpenAIFReceiveChannel: throw REZ_STS_NOT_IMPLEMENTED\n");
    faos_Throw(REZ_STS_NOT_IMPLEMENTED, "faos_OpenAIFReceiveChannel");
  }
  FAUX_COMM_CONTEXT* comm = ctx->pCommContext;
  // Held from the search to the end of the open, so two threads cannot pick the same free slot.
  FaosMutexLock lock(comm->hAifMutex);
  FAUX_AIF_CHANNEL* slot = nullptr;
  for (FAUX_AIF_CHANNEL& candidate : comm->aifSlot) {
    if (candidate.bInUse == 0) {
      slot = &candidate;
      break;
    }
  }
  // Every slot busy: a status instead of a slot nobody could use.
  if (slot == nullptr) faos_Throw(REZ_STS_NO_EVENT_SLOT, "faos_OpenAIFReceiveChannel");
  slot->bInUse = 1;
  uint32_t registration = 0;
  if (osDriver().ioctl(comm->fd, REZCTL_OPEN_GET_ADAPTER_FIB, &registration) != 0) {
    // Saved at once, because the trace calls that follow may change errno.
    int error = errno;
    RezUxDbgFilePrintf(FAUX_AIF, 1, "-- faos_OpenAIFReceiveChannel, Failed REZCTL_OPEN_GET_ADAPTER_FIB, errno=%d:%s\n",
                       error, errnoText(error));
    RezUxDbgFilePrintf(FAUX_AIF, 1, "-- faos_OpenAIFReceiveChannel: throw REZ_STS_UX_IOCTL_FAILED\n");
    slot->bInUse = 0;  // the slot goes back, so that a later open can use it
    faos_Throw(REZ_STS_UX_IOCTL_FAILED, "faos_OpenAIFReceiveChannel");
  }
  // Only the low 32 bits take the driver's registration number; the upper half is kept. After a
  // close the field is 0, so registration 0x12 gives 0x12.
  slot->channelHandle = (slot->channelHandle & 0xFFFFFFFF00000000ULL) | registration;
  RezUxDbgFilePrintf(FAUX_AIF, 3, "-- faos_OpenAIFReceiveChannel, Passed REZCTL_OPEN_GET_ADAPTER_FIB,  [CHANNEL=0x%08lx]\n",
                     static_cast<unsigned long>(slot->channelHandle));
  slot->ownerThread = selfId();
  RezUxDbgFilePrintf(FAUX_AIF, 3, "<- faos_OpenAIFReceiveChannel:(AIF=%d%s)\n", slot->aifNumber, waitingMark(slot));
  return slot;
}

// Asks the driver for the next AIF until one arrives, the slot closes or, with wait zero, the
// first try finds nothing. A waiting fetch has no time limit; a close is what ends it.
int faos_GetAIF(REZAPI_CONTEXT* ctx, void* slotPointer, int wait, _FIB* fib) {
  auto* slot = static_cast<FAUX_AIF_CHANNEL*>(slotPointer);
  FAUX_COMM_CONTEXT* comm = ctx->pCommContext;
  if (slot == nullptr || comm == nullptr) return AIF_SLOT_NOT_OPEN;
  RezUxDbgFilePrintf(FAUX_AIF, 3, "-> faos_GetAIF: (AIF=%d%s), wait=%s\n", slot->aifNumber, waitingMark(slot),
                     wait != 0 ? "TRUE" : "FALSE");
  {
    FaosMutexLock lock(comm->hAifMutex);
    if (slot->bInUse == 0) return AIF_SLOT_NOT_OPEN;
    if (isClosing(slot)) return AIF_SLOT_CLOSING;
    // Set under the same mutex as the bClosing test above. A close thus either sees this fetch and
    // waits for it, or has raised bClosing already and the fetch never starts.
    slot->bAifInUse = 1;
    slot->bWaiting = static_cast<uint32_t>(wait);
    slot->ownerThread = selfId();
  }

  int result = AIF_NONE_PENDING;
  for (;;) {
    unsigned char request[AIF_NEXT_REQUEST_SIZE] = {};
    // The request holds the registration at offset 0, a zero word at 4 and the address of fib at
    // 8. The driver writes the AIF through that address, so fib must stay valid during the call.
    setRecordU32(request, 0, static_cast<uint32_t>(slot->channelHandle));
    setRecordU32(request, 4, 0);
    setRecordU64(request, 8, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(fib)));
    if (osDriver().ioctl(comm->fd, REZCTL_GET_NEXT_ADAPTER_FIB, request) == 0) {
      RezUxDbgFilePrintf(FAUX_AIF, 3, "-- faos_GetAIF, Passed REZCTL_GET_NEXT_ADAPTER_FIB\n");
      result = AIF_GOT_FIB;
      break;
    }
    int error = errno;
    // Once the slot is closing the driver's reason no longer matters: the error is treated as
    // EINTR so that the branch taking the wake-up is reached.
    if (isClosing(slot)) error = EINTR;
    // Any error other than the three handled below is treated as nothing pending, after one extra
    // pause, so an odd driver answer does not end a waiting fetch.
    if (error != EAGAIN && error != EINVAL && error != EINTR) {
      RezUxDbgFilePrintf(FAUX_AIF, 2, "-- faos_GetAIF, Passed REZCTL_GET_NEXT_ADAPTER_FIB, ioclt errno=%d:%s\n", EAGAIN,
                         "EAGAIN");
      faos_Sleep(kPollMs);
      error = EAGAIN;
    }
    if (error == EAGAIN) {
      // Read once, so that taking the wake-up and leaving the loop rest on the same answer even if
      // a close starts in between.
      const bool closing = isClosing(slot);
      if (closing) faos_WaitForSemaphore(slot->hWakeSema, -1);
      faos_Sleep(kPollMs);
      faos_Sleep(kPollMs);
      // A call that does not wait still spends two pauses here, about 100 ms, before it reports
      // nothing pending.
      if (wait == 0 || closing) {
        result = AIF_NONE_PENDING;
        break;
      }
      continue;
    }
    if (error == EINVAL) {
      faos_Sleep(kPollMs);
      result = AIF_SLOT_CLOSING;
      break;
    }
    // EINTR: a close is releasing this fetch.
    RezUxDbgFilePrintf(FAUX_AIF, 2, "-- faos_GetAIF, Passed REZCTL_GET_NEXT_ADAPTER_FIB, ioclt with EINTR:%s\n",
                       strerror(EINTR));
    // An interruption by an ordinary signal, with no close under way, falls through and asks the
    // driver again at once. In a close, the result set here is replaced by AIF_SLOT_CLOSING below.
    if (isClosing(slot)) {
      faos_WaitForSemaphore(slot->hWakeSema, -1);
      result = AIF_GOT_FIB;
      break;
    }
  }

  {
    FaosMutexLock lock(comm->hAifMutex);
    // The close waits for exactly this post, and bClosing stays set until it has come. An AIF
    // fetched at the last moment is reported as AIF_SLOT_CLOSING too.
    if (isClosing(slot)) {
      faos_SetSemaphore(slot->hDoneSema);
      result = AIF_SLOT_CLOSING;
    }
    slot->bWaiting = 0;
    slot->bAifInUse = 0;
  }
  faos_Sleep(kPollMs);
  RezUxDbgFilePrintf(FAUX_AIF, 3, "<- faos_GetAIF: (AIF=%d%s)\n", slot->aifNumber, waitingMark(slot));
  return result;
}

void faos_CloseAIFReceiveChannel(REZAPI_CONTEXT* ctx, void* slotPointer) {
  auto* slot = static_cast<FAUX_AIF_CHANNEL*>(slotPointer);
  FAUX_COMM_CONTEXT* comm = ctx->pCommContext;
  if (slot == nullptr || comm == nullptr) return;
  bool fetchRunning = false;
  {
    FaosMutexLock lock(comm->hAifMutex);
    RezUxDbgFilePrintf(FAUX_AIF, 3, "-> faos_CloseAIFReceiveChannel: (AIF=%d%s), AifInUse=%s\n", slot->aifNumber,
                       waitingMark(slot), slot->bAifInUse != 0 ? "YES" : "NO");
    setClosing(slot, 1);
    fetchRunning = slot->bAifInUse != 0;
  }
  if (fetchRunning) {
    // Wake first, then wait: a fetch that saw bClosing blocks on hWakeSema before it can post
    // hDoneSema.
    faos_SetSemaphore(slot->hWakeSema);
    faos_WaitForSemaphore(slot->hDoneSema, -1);
    // A fetch that ended on its own AIF never took the wake-up; the slot is
    // reused later and must not find it waiting.
    auto* wake = static_cast<CSemaHandle*>(slot->hWakeSema);
    while (wake->count() > 0) wake->Wait(-1);
  }
  // The driver takes the number itself as the ioctl argument, not a pointer to it as when opening.
  uintptr_t registration = static_cast<uint32_t>(slot->channelHandle);
  int status = osDriver().ioctl(comm->fd, REZCTL_CLOSE_GET_ADAPTER_FIB, reinterpret_cast<void*>(registration));
  int error = errno;
  RezUxDbgFilePrintf(FAUX_AIF, 3,
                     "-- faos_CloseAIFReceiveChannel, Called REZCTL_CLOSE_GET_ADAPTER_FIB, [CHANNEL=0x%08lx], stat: %d\n",
                     static_cast<unsigned long>(slot->channelHandle), status);
  {
    // The slot is freed before the status is judged, so a refusal by the driver does not use up
    // one of the slots.
    FaosMutexLock lock(comm->hAifMutex);
    slot->channelHandle = 0;
    setClosing(slot, 0);
    slot->bInUse = 0;
  }
  if (status != 0) {
    RezUxDbgFilePrintf(FAUX_AIF, 1, "-- faos_CloseAIFReceiveChannel, Failed ioctl:REZCTL_CLOSE_GET_ADAPTER_FIB, errno=%d:%s\n",
                       error, errnoText(error));
    faos_Throw(REZ_STS_UX_IOCTL_FAILED, "faos_CloseAIFReceiveChannel");
  }
  RezUxDbgFilePrintf(FAUX_AIF, 3, "<- faos_CloseAIFReceiveChannel: (AIF=%d%s)\n", slot->aifNumber, waitingMark(slot));
}

STOR_NAMESPACE_END
