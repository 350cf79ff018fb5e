#pragma once
// The AIF thread of an open controller: it fetches adapter-initiated FIBs
// from its own receive slot and hands each to the event and task handlers;
// the close stops it through the slot's close handshake. Also the sender of
// AIF requests (FIB 700).

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezFib.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : uint32_t {
  AifCmdEventNotify = 1,
  AifCmdJobProgress = 2,
  AifCmdAPIReport = 3,
  AifCmdDriverNotify = 4
};
enum : size_t {
  AIF_BODY_OFFSET = 8,        // data offset of the command body
  AIF_REPORT_SIZE = 48,       // one job progress report
  AIF_MAX_REPORTS = 9,        // what a 512-byte FIB holds
  AIF_API_REPORT_TYPE = 8,    // data offset of an API report's event type
  AIF_API_REPORT_DETAILS = 16 // data offset of its event details
};

// Where the received AIFs go: the event notification body, one job progress
// report at a time, an API report's event type and details. The event and
// task code installs them; an absent handler drops what it would receive.
struct AifHandlers {
  void (*eventNotify)(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* body, size_t length);
  void (*jobProgress)(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* report);
  void (*apiReport)(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, uint32_t eventType, const unsigned char* details,
                    size_t length);
};
// Installs the handlers (null: none) and returns the ones they replace. The
// caller keeps them alive.
const AifHandlers* AIF_SetHandlers(const AifHandlers* handlers);

// The number of job progress reports an AIF of this Size carries: (Size - 40)
// / 48, none below 88, never more than the FIB holds.
uint32_t AIF_JobProgressReportCount(uint32_t size);

// Starts the thread (once) and waits until its receive slot is ready; 1.
// Throws 493 when the thread cannot start, 490 when it does not get ready in
// time, or the status that kept it from getting ready.
unsigned int AIF_StartThreadProcessing(REZAPI_CONTEXT* ctx);
// Ends the thread and waits for it. A slot the driver refuses to close still
// lets the thread end; 479 is thrown afterwards.
void AIF_StopThreadProcessing(REZAPI_CONTEXT* ctx);
void* AIF_FibThreadProcessing(void* context);
unsigned int InternalWaitAndGetAsyncFib(REZAPI_CONTEXT* ctx, _FIB* fib);
// 1 when an AIF was placed in fib, 0 when the thread is to end.
unsigned int AdapterWaitAndGetAsyncFib(REZAPI_CONTEXT* ctx, _FIB* fib);
void AIF_ParseAndProcessFib(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, _FIB* fib);
// Sends one AIF request (FIB 700, Size = length); the whole reply FIB is
// copied into reply on success. A failure is returned, or thrown when asked.
unsigned int AIF_SendFIB(REZAPI_CONTEXT* ctx, const void* request, int length, _FIB* reply, int throwOnError);

STOR_NAMESPACE_END
