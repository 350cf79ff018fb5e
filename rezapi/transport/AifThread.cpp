/*
 * Receives a controller's asynchronous FIBs on a background thread and passes them to the
 * registered handlers. Start creates the semaphores and the thread, then waits until the thread
 * has opened its channel or recorded a failure. The thread fetches and dispatches until a fetch
 * yields nothing or throws, and posts the exit semaphore as it ends. Stop raises a flag, closes
 * the channel and waits for that post before it resets the context. AIF_SendFIB is separate: it
 * sends one request and takes the reply on the caller's own thread.
 */
#include "rezapi/transport/AifThread.h"

#include <string.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "rezapi/os/driver/FauxAifChannel.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

// One table for the whole process, shared by all contexts; while it is null, FIBs are fetched and
// dropped.
std::atomic<const AifHandlers*> gAifHandlers{nullptr};

constexpr int kStartWaitMs = 180000;

bool stopRequested(const REZAPI_CONTEXT* ctx) {
  return __atomic_load_n(&ctx->bAifStopRequested, __ATOMIC_ACQUIRE) != 0;
}

}  // namespace

// Returns the previous table so that a caller can put it back. A dispatch already running may
// still use the old table, which must therefore outlive it.
const AifHandlers* AIF_SetHandlers(const AifHandlers* handlers) { return gAifHandlers.exchange(handlers); }

uint32_t AIF_JobProgressReportCount(uint32_t size) {
  // Besides demanding a minimum size, this keeps the unsigned subtraction below from wrapping: a
  // size of 39 would otherwise give a huge count, cut only by AIF_MAX_REPORTS.
  if (size < 88) return 0;
  uint32_t count = (size - 40) / AIF_REPORT_SIZE;
  return std::min<uint32_t>(count, AIF_MAX_REPORTS);
}

unsigned int AIF_StartThreadProcessing(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("AIF_StartThreadProcessing");
  if (ctx->bAifThreadStarted != 0) return REZ_STS_SUCCESS;
  if (ctx->bNoHostDriver == 0) ctx->pAifThreadChannel = nullptr;
  // Set before the thread exists, because AdapterWaitAndGetAsyncFib returns 0 while it is clear
  // and the thread would end at once.
  ctx->bAifThreadStarted = 1;
  ctx->aifThreadFailure = 0;
  ctx->hAifExitSema = faos_CreateSemaphore();
  // Without a thread of its own the context has only the exit semaphore, and
  // AIF_StopThreadProcessing still waits for someone to post it.
  if (ctx->bNoAifThread != 0) return REZ_STS_SUCCESS;

  ctx->hAifStartSema = faos_CreateSemaphore();
  try {
    ctx->hAifThread = faos_CreateThread(AIF_FibThreadProcessing, ctx);
  } catch (REZ_STATUS) {
    // No thread will ever post the exit semaphore: the stop must not wait.
    faos_DestroySemaphore(ctx->hAifExitSema);
    ctx->hAifExitSema = nullptr;
    throw;
  }
  // The post comes from the new thread once its slot is open: a wait on a
  // thread of this process, which a fast test clock must not cut short.
  faos_WaitForThreadSemaphore(ctx->hAifStartSema, kStartWaitMs);
  // The thread stores its failure before it posts the start semaphore, so a failed open is raised
  // here, on the caller's thread.
  uint32_t failure = ctx->aifThreadFailure.load();
  if (failure != 0) faos_Throw(failure, "AIF_StartThreadProcessing");
  return REZ_STS_SUCCESS;
}

void AIF_StopThreadProcessing(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("AIF_StopThreadProcessing");
  void* channel = nullptr;
  {
    // Shares the lock with the fetch's check and open: either the channel is already open and is
    // seen here, or the thread finds the flag set and opens none.
    std::lock_guard<std::mutex> guard(ctx->aifChannelMutex);
    __atomic_store_n(&ctx->bAifStopRequested, 1u, __ATOMIC_RELEASE);
    channel = ctx->pAifThreadChannel;
  }
  unsigned int closeFailure = 0;
  if (ctx->bNoHostDriver == 0 && channel != nullptr) {
    try {
      faos_CloseAIFReceiveChannel(ctx, channel);
    } catch (REZ_STATUS status) {
      // The fetch has been released by the handshake; the thread still has
      // to be waited for before the context may go.
      closeFailure = status;
    }
  }
  if (ctx->hAifExitSema != nullptr) {
    faos_WaitForSemaphore(ctx->hAifExitSema, -1);
    if (ctx->bNoAifThread == 0 && ctx->hAifStartSema != nullptr) {
      faos_DestroySemaphore(ctx->hAifStartSema);
      ctx->hAifStartSema = nullptr;
    }
  }
  if (ctx->hAifExitSema != nullptr) faos_DestroySemaphore(ctx->hAifExitSema);
  ctx->hAifExitSema = nullptr;
  ctx->pAifThreadChannel = nullptr;
  ctx->bAifThreadStarted = 0;
  // Lowered only after the exit wait, or the thread could miss the request; a later start needs it
  // at 0.
  __atomic_store_n(&ctx->bAifStopRequested, 0u, __ATOMIC_RELEASE);
  // Raised last, when the context is already reset, so a failed close leaves nothing of the old
  // run behind.
  if (closeFailure != 0) faos_Throw(closeFailure, "AIF_StopThreadProcessing");
}

void* AIF_FibThreadProcessing(void* context) {
  auto* ctx = static_cast<REZAPI_CONTEXT*>(context);
  // Every failure ends the thread cleanly: an exception must never leave a
  // detached thread, and the stop always finds the exit semaphore posted.
  try {
    _FIB fib;
    for (;;) {
      // Removes the previous event, so that a shorter one is not followed by old bytes.
      memset(fib.bytes, 0, AIF_FIB_SIZE);
      if (InternalWaitAndGetAsyncFib(ctx, &fib) == 0) break;
      // A status thrown by a handler costs only this event and the loop goes on; an exception of
      // another type ends the thread.
      try {
        AIF_ParseAndProcessFib(ctx, nullptr, &fib);
      } catch (REZ_STATUS) {
      }
    }
  } catch (REZ_STATUS status) {
    // A missing channel means the open failed while start may still be waiting, so the status is
    // kept and start released. Later failures just end the thread.
    if (ctx->pAifThreadChannel == nullptr && ctx->aifThreadFailure.load() == 0) {
      ctx->aifThreadFailure = status;
      try {
        faos_SetSemaphore(ctx->hAifStartSema);
      } catch (...) {
      }
    }
  } catch (...) {
  }
  try {
    // The thread's last use of ctx: once this is posted, stop may finish and the context may go.
    faos_SetSemaphore(ctx->hAifExitSema);
  } catch (...) {
  }
  return nullptr;
}

unsigned int InternalWaitAndGetAsyncFib(REZAPI_CONTEXT* ctx, _FIB* fib) {
  RezApiEntryExit trace("InternalWaitAndGetAsyncFib");
  return AdapterWaitAndGetAsyncFib(ctx, fib);
}

unsigned int AdapterWaitAndGetAsyncFib(REZAPI_CONTEXT* ctx, _FIB* fib) {
  {
    std::lock_guard<std::mutex> guard(ctx->aifChannelMutex);
    if (stopRequested(ctx) || ctx->bAifThreadStarted == 0) return 0;
    __atomic_store_n(&ctx->bAifThreadInDriver, 1u, __ATOMIC_RELEASE);
    if (ctx->pAifThreadChannel == nullptr) ctx->pAifThreadChannel = faos_OpenAIFReceiveChannel(ctx);
  }
  // Posted before the fetch, which can block until an event arrives; start would otherwise wait
  // for the first event.
  if (ctx->bNoAifThread == 0) faos_SetSemaphore(ctx->hAifStartSema);
  int result = faos_GetAIF(ctx, ctx->pAifThreadChannel, 1, fib);
  __atomic_store_n(&ctx->bAifThreadInDriver, 0u, __ATOMIC_RELEASE);
  return result == AIF_GOT_FIB ? 1 : 0;
}

void AIF_ParseAndProcessFib(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, _FIB* fib) {
  // Read once, so that a table swapped in meanwhile cannot mix with this one during the FIB.
  const AifHandlers* handlers = gAifHandlers.load();
  const unsigned char* data = fibData(fib);
  const size_t dataSize = AIF_FIB_SIZE - FIB_HEADER_SIZE;
  switch (fibDataU32(fib, 0)) {
    case AifCmdEventNotify:
      if (handlers != nullptr && handlers->eventNotify != nullptr) {
        handlers->eventNotify(ctx, other, data + AIF_BODY_OFFSET, dataSize - AIF_BODY_OFFSET);
      }
      break;
    case AifCmdJobProgress: {
      const uint32_t count = AIF_JobProgressReportCount(fibSize(fib));
      for (uint32_t i = 0; i < count && handlers != nullptr && handlers->jobProgress != nullptr; ++i) {
        handlers->jobProgress(ctx, other, data + AIF_BODY_OFFSET + AIF_REPORT_SIZE * i);
      }
      break;
    }
    case AifCmdAPIReport:
      if (handlers != nullptr && handlers->apiReport != nullptr) {
        handlers->apiReport(ctx, other, fibDataU32(fib, AIF_API_REPORT_TYPE), data + AIF_API_REPORT_DETAILS,
                            dataSize - AIF_API_REPORT_DETAILS);
      }
      break;
    default:
      break;
  }
}

unsigned int AIF_SendFIB(REZAPI_CONTEXT* ctx, const void* request, int length, _FIB* reply, int throwOnError) {
  RezApiEntryExit trace("AIF_SendFIB");
  _FIB fib;
  memset(fib.bytes, 0, FIB_SMALL_SIZE);
  size_t bytes = length < 0 ? 0 : static_cast<size_t>(length);
  // Bounds the copy to the data area of a small FIB; a negative length copies nothing.
  if (bytes > FIB_SMALL_DATA_SIZE) bytes = FIB_SMALL_DATA_SIZE;
  setFibCommand(&fib, FIB_AIF_REQUEST);
  setFibStructType(&fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(&fib, static_cast<uint16_t>(length < 0 ? 0 : length));
  if (request != nullptr && bytes != 0) memcpy(fibData(&fib), request, bytes);
  unsigned int status = RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE);
  if (status == REZ_STS_SUCCESS) {
    // The reply arrives in the request's buffer. The caller's buffer must hold FIB_SMALL_SIZE
    // bytes and stays untouched on failure.
    if (reply != nullptr) memcpy(reply->bytes, fib.bytes, FIB_SMALL_SIZE);
    return status;
  }
  if (throwOnError != 0) faos_Throw(status, "AIF_SendFIB");
  return status;
}

STOR_NAMESPACE_END
