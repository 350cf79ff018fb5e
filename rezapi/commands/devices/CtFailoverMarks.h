#pragma once
// What a drive carries of its spare state: the failover entries the
// controller keeps in block 2 of the drive's slice, and the candidate-spare
// mark in the drive's software sector. Both reads report 0 rather than fail.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Block 2 of a slice: 64 entries of 8 bytes; an entry whose first word is
// one of the two markers is a failover entry.
enum : uint32_t {
  FAILOVER_BLOCK = 2,
  FAILOVER_BLOCK_SIZE = 512,
  FAILOVER_ENTRIES = 64,
  FAILOVER_ENTRY_SIZE = 8,
  FAILOVER_MARKER = 0x92755,
  FAILOVER_MARKER_2 = 0x1FA11FA1
};

// The software-sector record of the controller API: a signature with its
// terminating zero, two words fixed at creation (1 and 4), the candidate
// flag, and 360 bytes that are kept as they are.
constexpr char SW_SECTOR_SIGNATURE[12] = "ReZaPiFuN:)";
enum : size_t {
  SW_SECTOR_SIZE = 384,
  SW_SECTOR_WORD_12 = 12,
  SW_SECTOR_WORD_16 = 16,
  SW_SECTOR_CANDIDATE = 20
};

// 1 when the record begins with the signature and its zero byte.
bool CT_HasSwSectorSignature(const unsigned char* record);

// The number of failover entries (0 to 64); 0 when the block cannot be read.
uint32_t CT_GetSliceFailoverCount(REZAPI_CONTEXT* ctx, uint32_t slice);
// The candidate flag as stored; 0 without software sectors, when the read
// fails or when the record is not the controller API's.
uint32_t CT_IsCandidateSpare(REZAPI_CONTEXT* ctx, uint32_t device);
// Set (1) or clear (0) the candidate flag: the record is read, replaced by a
// fresh one when it is not the controller API's, and written back whole.
// Read and write failures are thrown (31 without software sectors).
void CT_SetCandidateSpare(REZAPI_CONTEXT* ctx, uint32_t device);
void CT_ClrCandidateSpare(REZAPI_CONTEXT* ctx, uint32_t device);

STOR_NAMESPACE_END
