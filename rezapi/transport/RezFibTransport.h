#pragma once
// Sending FIBs to the controller's driver: the OS-level sender with its two
// ioctls, the internal sender every builder uses, the pass-through export and
// large transfers (FIB 907) with their CRC-32 per piece.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezFib.h"

extern "C" {
// Sends a caller-built 512-byte FIB (pass-through access class); 1 or 479.
REZ_EXPORT unsigned int RezSendReceiveFib(void* handle, _FIB* fib);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Sets the sender's header fields and issues REZCTL_SENDFIB (512 bytes) or
// REZCTL_SEND_LARGE_FIB (any other size); 1, or 479 when the ioctl fails.
unsigned int faos_SendReceiveFIB(REZAPI_CONTEXT* ctx, _FIB* fib, unsigned int fibSize);
// faos_SendReceiveFIB inside a FIB trace; throws a failure when bThrow is set.
unsigned int RezInternalSendReceiveFib(REZAPI_CONTEXT* ctx, _FIB* fib, int bThrow, unsigned int fibSize);
// Sends length payload bytes in 1996-byte pieces of FIB 907 and copies the
// last reply's data (at most *replyLength bytes) out. 1, 31 without
// controller support, 7 when a piece is refused, or a sender's status.
unsigned int RezInternalSendReceiveFibWithLargeTransfer(REZAPI_CONTEXT* ctx, unsigned int subCommand, const void* data,
                                                        unsigned int length, void* replyBuffer,
                                                        unsigned int* replyLength);
// Reflected CRC-32 (0xEDB88320) without final inversion over first..last
// (inclusive); the seed unchanged when first lies after last.
uint32_t RezInternalComputeCrc32(const unsigned char* first, const unsigned char* last, uint32_t seed);
// The raw driver call of other systems; 514 here.
unsigned int RezInternalDeviceDriverCall(REZAPI_CONTEXT* ctx, unsigned int code, void* in, unsigned int inLength,
                                         void* out, unsigned int outLength, unsigned int* returned);

enum : uint32_t { SUPPORTED_OPTIONS2_LARGE_TRANSFER = 1u << 17, SUPPORTED_OPTIONS2_REPLY_SIZE_FLAG = 1u << 13 };

STOR_NAMESPACE_END
