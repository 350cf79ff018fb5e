#pragma once
// AIF receive slots of a controller's driver channel: registering a receiver
// with the driver, fetching one adapter-initiated FIB without blocking (the
// waits are 50 ms polls), and unregistering with the handshake that releases
// a fetch running on the slot.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezFib.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : int { AIF_GOT_FIB = 0, AIF_NONE_PENDING = 1, AIF_SLOT_CLOSING = 2, AIF_SLOT_NOT_OPEN = 3 };
enum : unsigned int { REZ_STS_NO_EVENT_SLOT = 215 };
enum : size_t { AIF_NEXT_REQUEST_SIZE = 16 };

// A slot of the context's channel, registered with the driver. Throws 66
// without a host driver, 215 when all three slots are in use, 479 when the
// driver refuses (the slot is then free again).
void* faos_OpenAIFReceiveChannel(REZAPI_CONTEXT* ctx);
// 0 an AIF was copied into fib, 1 none pending, 2 the slot is closing or the
// driver forgot it, 3 the slot is not open.
int faos_GetAIF(REZAPI_CONTEXT* ctx, void* slot, int wait, _FIB* fib);
// Releases a running fetch, then unregisters; throws 479 when the driver
// refuses (the slot is free on the host side anyway).
void faos_CloseAIFReceiveChannel(REZAPI_CONTEXT* ctx, void* slot);

STOR_NAMESPACE_END
