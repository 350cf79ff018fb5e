#pragma once
// The FIB: the command block the controller API hands to the controller's
// driver. 512 bytes (32-byte header, 480 data bytes) or 2048 bytes (2016 data
// bytes). Fields are reached by byte offset through these accessors; nothing
// casts the block to a structure with unaligned members.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"

// A FIB of either size; only the first fibSize bytes of the block are used.
struct _FIB {
  unsigned char bytes[FIB_LARGE_SIZE];
};
static_assert(sizeof(_FIB) == 2048, "a FIB block holds the large form");

STOR_NAMESPACE_BEGIN

enum : uint32_t { FIB_STATE_FLAGS_SEND = 0x100001, FIB_STRUCT_TYPE_FIB = 1 };
// The state flags of a FIB that the layer fills itself and sends directly.
enum : uint32_t { FIB_STATE_FLAGS_DIRECT = 0x21 };
enum : size_t {
  FIB_SMALL_DATA_SIZE = FIB_SMALL_SIZE - FIB_HEADER_SIZE,  // 480
  FIB_LARGE_DATA_SIZE = FIB_LARGE_SIZE - FIB_HEADER_SIZE   // 2016
};

// FIB command codes this layer sends or names.
enum : uint16_t {
  FIB_CONTAINER_COMMAND = 500,
  FIB_CLUSTER_COMMAND = 550,
  FIB_AIF_REQUEST = 700,
  FIB_CHECK_REVISION = 701,
  FIB_REQUEST_ADAPTER_INFO = 703,
  FIB_IS_ADAPTER_PAUSED = 704,
  FIB_REQUEST_SUPPLEMENT_ADAPTER_INFO = 706,
  FIB_GET_MFG_PCBA_SN = 906,
  FIB_LARGE_TRANSFER = 907
};

inline uint32_t fibStateFlags(const void* fib) { return recordU32(fib, FIB_OFFSET_STATE_FLAGS); }
inline uint16_t fibCommand(const void* fib) { return recordU16(fib, FIB_OFFSET_COMMAND); }
inline uint8_t fibStructType(const void* fib) { return recordU8(fib, FIB_OFFSET_STRUCT_TYPE); }
inline uint16_t fibSize(const void* fib) { return recordU16(fib, FIB_OFFSET_SIZE); }
inline uint16_t fibFibSize(const void* fib) { return recordU16(fib, FIB_OFFSET_FIB_SIZE); }
inline uint32_t fibHostWord(const void* fib) { return recordU32(fib, FIB_OFFSET_HOST_WORD); }
// A 32-bit word of the data area, by byte offset from the start of the data.
inline uint32_t fibDataU32(const void* fib, size_t dataOffset) {
  return recordU32(fib, FIB_HEADER_SIZE + dataOffset);
}

inline void setFibStateFlags(void* fib, uint32_t v) { setRecordU32(fib, FIB_OFFSET_STATE_FLAGS, v); }
inline void setFibCommand(void* fib, uint16_t v) { setRecordU16(fib, FIB_OFFSET_COMMAND, v); }
inline void setFibStructType(void* fib, uint8_t v) { setRecordU8(fib, FIB_OFFSET_STRUCT_TYPE, v); }
inline void setFibSize(void* fib, uint16_t v) { setRecordU16(fib, FIB_OFFSET_SIZE, v); }
inline void setFibFibSize(void* fib, uint16_t v) { setRecordU16(fib, FIB_OFFSET_FIB_SIZE, v); }
inline void setFibHostWord(void* fib, uint32_t v) { setRecordU32(fib, FIB_OFFSET_HOST_WORD, v); }
inline void setFibDataU32(void* fib, size_t dataOffset, uint32_t v) {
  setRecordU32(fib, FIB_HEADER_SIZE + dataOffset, v);
}
inline unsigned char* fibData(void* fib) { return static_cast<unsigned char*>(fib) + FIB_HEADER_SIZE; }
inline const unsigned char* fibData(const void* fib) {
  return static_cast<const unsigned char*>(fib) + FIB_HEADER_SIZE;
}

// Container command (FIB 500): offsets from the start of the FIB.
enum : size_t {
  CT_FIB_OFFSET_CLASS = 32,  // request: VM class; reply: transport status
  CT_FIB_OFFSET_SUBCOMMAND = 36,
  CT_FIB_OFFSET_WORD0 = 40,
  CT_FIB_OFFSET_WORD1 = 44,
  CT_FIB_OFFSET_WORD2 = 48,
  CT_FIB_OFFSET_WORD3 = 52,        // transfer handle
  CT_FIB_OFFSET_PACKET = 56,       // request: packet index; reply: packet size
  CT_FIB_OFFSET_REPLY_SIZE = 60,   // size of the caller's reply buffer
  CT_FIB_OFFSET_PAYLOAD = 64,
  CT_MAX_PAYLOAD = 1984,
  CT_REPLY_HEADER = CT_FIB_OFFSET_PAYLOAD - CT_FIB_OFFSET_CLASS  // 32 bytes before the reply data
};
enum : uint32_t { CT_NO_TRANSFER_HANDLE = 0xFFFFFFFFu, CT_REPLY_SIZE_DATA_FLAG = 0x80000000u };

// Large-transfer piece (FIB 907): offsets from the start of the FIB.
enum : size_t {
  LT_OFFSET_SUBCOMMAND = 32,  // reply: status
  LT_OFFSET_KIND = 36,        // u16; reply: u32 transfer context id
  LT_OFFSET_SEQUENCE = 38,    // u16
  LT_OFFSET_TOTAL = 40,
  LT_OFFSET_CONTEXT = 44,
  LT_OFFSET_CRC = 48,
  LT_OFFSET_PIECE = 52,
  LT_PIECE_SIZE = 1996,
  LT_FIB_DATA_SIZE = 2016
};
enum : uint32_t { LT_REPLY_REFUSED = 5, LT_REPLY_COMPLETE = 6, LT_KIND_FIRST = 1, LT_KIND_CONTINUATION = 2 };
static_assert(LT_OFFSET_PIECE + LT_PIECE_SIZE == FIB_LARGE_SIZE, "a piece fills the large FIB");

STOR_NAMESPACE_END
