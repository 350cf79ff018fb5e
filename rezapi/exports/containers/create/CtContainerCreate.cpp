// Sending a CreateContainer record: the 64-bit or ordinary command, and for
// controllers that refuse both the old form of the record.

#include "rezapi/exports/containers/create/CtContainerCreate.h"

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtCreateRecord.h"
#include "rezapi/commands/partitions/CtPartition.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"

// Delivers a finished creation record to the controller and turns the outcome into a plain return
// or a thrown status. CT_ContainerCreate picks the command by an option bit and, only when the
// reply is REZ_STS_CT_BAD_STATUS, has buildOldForm rearrange the record for a second attempt.
// Success takes two things: the transfer must succeed and the reply word must be one that
// CT_IsCreatedWord accepts. The word positions here have to match those the record builders write.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t CT_CREATE_CONTAINER_OLD = 124;
constexpr uint32_t CT_CREATE_CONTAINER = 179;
constexpr uint32_t CT_CREATE_CONTAINER_64 = 221;
constexpr uint32_t kObsoleteMetadata = 389;
constexpr uint32_t kRecordWords = CREATE_RECORD_SIZE / 4;
constexpr uint32_t kOldPairs = 32;
// RAID 10 elements: second halves from element 64 (large form) or 24 (small).
constexpr uint32_t kLargeSecondHalves = 64;
constexpr uint32_t kSmallSecondHalves = 24;
constexpr uint32_t kOldSecondHalves = 32;
constexpr uint32_t kLargeRaid10Base = 552;

enum : uint32_t { KIND_VOLUME = 1, KIND_MIRROR = 2, KIND_STRIPE = 3, KIND_RAID5 = 4, KIND_RAID10 = 10,
                  KIND_MIRROR_VOLUME = 12, KIND_RAID5EE = 15 };

uint32_t at(const unsigned char* r, uint32_t w) { return recordU32(r, 4 * w); }
// Copies words first to last, both included, to the same positions.
void copyWords(unsigned char* to, const unsigned char* from, uint32_t first, uint32_t last) {
  memcpy(to + 4 * first, from + 4 * first, 4 * (last - first + 1));
}

// The old form of a record (word 0 keeps the kind in every case).
void buildOldForm(const unsigned char* r, uint32_t length, unsigned char* old) {
  const uint32_t kind = at(r, 0);
  putWord(old, 0, kind);
  switch (kind) {
    case KIND_VOLUME:
      copyWords(old, r, 1, 105);
      break;
    case KIND_MIRROR:
      memcpy(old + 4, r + 4, 48);
      break;
    case KIND_STRIPE:
      memcpy(old + 4, r + 4, CREATE_RECORD_SIZE - 4);
      break;
    case KIND_RAID5:
    case KIND_RAID5EE:
      copyWords(old, r, 1, 42);
      break;
    case KIND_RAID10: {
      copyWords(old, r, 1, 9);
      // The second halves move to element 32, from where this record's form
      // put them.
      const uint32_t from = length < kLargeRaid10Base ? kSmallSecondHalves : kLargeSecondHalves;
      for (uint32_t e = 0; e < kOldPairs; ++e) {
        putWord(old, 10 + 2 * e, at(r, 10 + 2 * e));
        putWord(old, 11 + 2 * e, at(r, 11 + 2 * e));
        // For the first pair this moves word 58 of the small form, or word 138 of the large one,
        // to word 74.
        putWord(old, 10 + 2 * (kOldSecondHalves + e), at(r, 10 + 2 * (from + e)));
        putWord(old, 11 + 2 * (kOldSecondHalves + e), at(r, 11 + 2 * (from + e)));
      }
      break;
    }
    case KIND_MIRROR_VOLUME: {
      copyWords(old, r, 1, 7);
      const uint32_t pairs = at(r, 6) < kOldPairs ? at(r, 6) : kOldPairs;
      for (uint32_t p = 0; p < pairs; ++p) {
        // The new form packs both slices of a pair into one word and the old form keeps two
        // separate tables. A slice word of 0x00050003 puts 3 in the table at word 8 and 5 in the
        // one at word 104. The block count is stored once in the new form and so written to both.
        const uint32_t slices = at(r, 8 + 4 * p);
        const uint32_t blocks = at(r, 9 + 4 * p);
        putWord(old, 8 + 3 * p, slices & 0xFFFFu);
        putWord(old, 9 + 3 * p, at(r, 10 + 4 * p));
        putWord(old, 10 + 3 * p, blocks);
        putWord(old, 104 + 3 * p, slices >> 16);
        putWord(old, 105 + 3 * p, at(r, 11 + 4 * p));
        putWord(old, 106 + 3 * p, blocks);
      }
      break;
    }
    default:
      // Kinds without an old form are sent as zeros, with word 0 cleared as well.
      memset(old, 0, CREATE_RECORD_SIZE);
      break;
  }
}

}  // namespace

bool CT_IsCreatedWord(uint32_t w) {
  switch (w) {
    case 37:
    case 112:
    case 115:
    case 131:
    case 293:
    case 297:
    case 305:
    case 337:
    case 354:
    case 368:
    case 374:
      return true;
    default:
      return false;
  }
}

// The shift replaces a division by the block size: 65536 bytes are 128 blocks with shift 9 and 16
// blocks with shift 12.
uint32_t CT_BlockShift(uint32_t blockSize) {
  if (blockSize == 512) return 9;
  if (blockSize == 4096) return 12;
  faos_Throw(REZ_STS_BAD_PARAMETER, "CT_BlockShift");
}

void CT_ContainerCreate(REZAPI_CONTEXT* ctx, unsigned char* record, uint32_t length) {
  RezApiEntryExit trace("CT_ContainerCreate");
  static_assert(kRecordWords * 4 == CREATE_RECORD_SIZE, "whole words");
  const bool wide = (ctx->generalInfo.supportedOptions() & (1u << 18)) != 0;
  unsigned int w0 = 0;
  unsigned int sent = CT_SendReceiveFIB(ctx, wide ? CT_CREATE_CONTAINER_64 : CT_CREATE_CONTAINER, &w0, nullptr,
                                        nullptr, record, length, nullptr, 0, 0);
  if (sent == REZ_STS_CT_BAD_STATUS) {
    std::unique_ptr<unsigned char, FreeDeleter> old(static_cast<unsigned char*>(calloc(1, CREATE_RECORD_SIZE)));
    if (!old) faos_Throw(REZ_STS_CT_NO_MEMORY, "CT_ContainerCreate");
    buildOldForm(record, length, old.get());
    // The reply word is cleared so that a word left by the first attempt cannot be taken for the
    // answer to the second.
    w0 = 0;
    sent = CT_SendReceiveFIB(ctx, CT_CREATE_CONTAINER_OLD, &w0, nullptr, nullptr, old.get(), CREATE_OLD_RECORD_SENT,
                             nullptr, 0, 0);
  }
  // This reply has its own status, so it must be tested before the general failure below.
  if (sent == REZ_STS_SUCCESS && w0 == kObsoleteMetadata) faos_Throw(REZ_STS_OBSOLETE_METADATA, "CT_ContainerCreate");
  if (sent == REZ_STS_SUCCESS && CT_IsCreatedWord(w0)) return;
  faos_Throw(REZ_STS_NOT_CREATED, "CT_ContainerCreate");
}

STOR_NAMESPACE_END
