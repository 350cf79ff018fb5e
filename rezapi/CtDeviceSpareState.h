#pragma once
// What the controller keeps about a drive's place among spares and its write
// cache: the drive's write-cache policy (CT 204), the candidate-spare mark in
// its software sector, and the failover entries on its slice.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// *on = 0 for policy word 0, 1 for 1 or 2; another word or refusal is thrown
// (37, 12 for an unknown drive, 31 where the controller has no such policy).
void CT_GetDeviceCachePolicy(REZAPI_CONTEXT* ctx, uint32_t device, uint32_t* on);
// The candidate-spare flag of the drive's software sector; 0 without software
// sectors, for a failed read or a sector without the signature.
uint32_t CT_IsCandidateSpare(REZAPI_CONTEXT* ctx, uint32_t device);
// The failover entries among the 64 of the slice's block 2; 0 when the block
// cannot be read.
uint32_t CT_GetSliceFailoverCount(REZAPI_CONTEXT* ctx, uint32_t slice);

STOR_NAMESPACE_END
