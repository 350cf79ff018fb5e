// The SSD cache pool's operations of container sub-command 254, each behind
// the option bits of the cache generation that has it.

#include "rezapi/commands/containers/CtVandrellCommands.h"

#include <string.h>

#include <memory>
#include <new>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

// Sends the pool operations as one sub-command, with the operation number in word 0, which the
// controller overwrites with its answer. The public operations test the option bits before
// sending, so a controller of the wrong generation gets no request, and then translate the answer
// into a status. Adding and removing drives share sendDriveList, and the two dirty-data queries
// share dirtyAnswer. The two settings functions throw their refusals, while the others return
// them, so callers must handle both styles.
STOR_NAMESPACE_BEGIN

namespace {

enum : unsigned int { REZ_STS_NULL_RECORD = 19 };

// Controller answers (r0).
enum : uint32_t {
  POOL_ADD_FAILED = 420,
  POOL_ADD_REFUSED = 426,
  POOL_REMOVE_FAILED = 422,
  POOL_HOLDS_DIRTY_DATA = 427,
  DIRTY_DATA_PRESENT = 428,
  NO_DIRTY_DATA = 429,
  QUERY_FAILED = 219,
  PREFERRED_ON_FAILED = 410,
  PREFERRED_OFF_FAILED = 412,
  WRITE_CACHE_414 = 414,
  WRITE_CACHE_416 = 416,
  WRITE_CACHE_418 = 418,
  CHECK_STARTED = 163,
  CHECK_166 = 166,
  CHECK_167 = 167,
  CHECK_169 = 169,
  CHECK_176 = 176,
  // The same number as QUERY_FAILED: the meaning of an answer depends on the operation that was
  // sent, so each operation needs its own switch.
  CHECK_REFUSED = 219,
  CHECK_NOT_CONFIGURED = 431
};

uint32_t options3(const REZAPI_CONTEXT* ctx) { return ctx->generalInfo.supportedOptions3(); }

// The drive list: word 0 zero, word 1 the count, then the slices.
std::unique_ptr<unsigned char[]> driveList(const uint32_t* slices, uint32_t count) {
  // The non-throwing new leaves the pointer empty when memory runs out, which sendDriveList
  // reports as a status instead of letting an exception out.
  std::unique_ptr<unsigned char[]> list(new (std::nothrow) unsigned char[VANDRELL_DRIVE_LIST_SIZE]);
  if (!list) return list;
  memset(list.get(), 0, VANDRELL_DRIVE_LIST_SIZE);
  setRecordU32(list.get(), 4, count);
  // For slices 5 and 9, word 1 is 2, 5 goes to byte 8 and 9 to byte 12. The 256th slice starts at
  // 8 + 4 * 255 = 1028 and ends exactly at the 1032-byte limit, so the two constants must change
  // together.
  for (uint32_t i = 0; i < count && i < VANDRELL_MAX_DRIVES; ++i) setRecordU32(list.get(), 8 + 4 * i, slices[i]);
  return list;
}

// Sends one drive-list operation; r0 gets the controller's answer.
unsigned int sendDriveList(REZAPI_CONTEXT* ctx, uint32_t operation, uint32_t p1, uint32_t p2, const uint32_t* slices,
                           uint32_t count, uint32_t* r0) {
  // An empty list with null slices is valid, and CT_ClearVandrellPool depends on that. Null slices
  // with a non-zero count are refused before driveList would read them.
  if (count > VANDRELL_MAX_DRIVES || (count != 0 && slices == nullptr)) return REZ_STS_BAD_PARAMETER;
  std::unique_ptr<unsigned char[]> list = driveList(slices, count);
  if (!list) return REZ_STS_ALLOCATION_FAILED;
  *r0 = operation;
  uint32_t w1 = p1;
  uint32_t w2 = p2;
  return CT_SendReceiveFIB(ctx, CT_WEM_SUPPORT_RRC_POOL, r0, &w1, &w2, list.get(), VANDRELL_DRIVE_LIST_SIZE, nullptr,
                           0, 0);
}

// Removing chosen drives and clearing the pool differ only in the list and in the status for dirty
// data, which the caller supplies as dirtyStatus. Answers other than 422 and 427 return the
// success status of the send.
unsigned int removeDrives(REZAPI_CONTEXT* ctx, const uint32_t* slices, uint32_t count, unsigned int dirtyStatus) {
  if (!CT_HasFirstGenerationPool(ctx)) return REZ_STS_NOT_SUPPORTED;
  uint32_t r0 = 0;
  const unsigned int status = sendDriveList(ctx, VANDRELL_REMOVE_DRIVES, 0, 0, slices, count, &r0);
  if (status != REZ_STS_SUCCESS) return status;
  switch (r0) {
    case POOL_REMOVE_FAILED:
      return REZ_STS_VANDRELL_REMOVE_FAILED;
    case POOL_HOLDS_DIRTY_DATA:
      return dirtyStatus;
    default:
      return status;
  }
}

// A failed send wins over whatever r0 holds. Both real answers, dirty and clean, are codes other
// than REZ_STS_SUCCESS, so a caller must compare with those two and not read success as "clean".
// Answer 219 becomes an error only in the per-container form.
unsigned int dirtyAnswer(unsigned int status, uint32_t r0, bool perContainer) {
  if (status != REZ_STS_SUCCESS) return status;
  switch (r0) {
    case DIRTY_DATA_PRESENT:
      return REZ_STS_VANDRELL_DIRTY;
    case NO_DIRTY_DATA:
      return REZ_STS_VANDRELL_CLEAN;
    case QUERY_FAILED:
      return perContainer ? REZ_STS_VANDRELL_DIRTY_QUERY_FAILED : status;
    default:
      return status;
  }
}

// Setting 1 gives operation 9 and setting 3 gives 10. Everything else, 0 and 2 included, gives 8,
// so no setting is rejected here.
uint32_t writeCacheOperation(uint32_t setting) {
  switch (setting) {
    case 1:
      return VANDRELL_WRITE_CACHE_OFF;
    case 3:
      return VANDRELL_WRITE_CACHE_3;
    default:
      return VANDRELL_WRITE_CACHE_2;
  }
}

// Every accepted change needs the dirty-data option bit. Addressing all containers at once is
// allowed only for switching off: setting 1 passes, while setting 2 becomes operation 8 and is
// refused. For a single container, operation 10 also needs a policy other than 0xFFFFFFFF.
bool writeCacheAllowed(const REZAPI_CONTEXT* ctx, uint32_t container, uint32_t operation, uint32_t policy) {
  const bool dirtyQuery = (options3(ctx) & OPTIONS3_VANDRELL_DIRTY) != 0;
  if (container == VANDRELL_ALL_CONTAINERS) return dirtyQuery && operation == VANDRELL_WRITE_CACHE_OFF;
  if (operation == VANDRELL_WRITE_CACHE_3 && policy == 0xFFFFFFFFu) return false;
  return dirtyQuery;
}

}  // namespace

// The generation 3 bit overrides the pool bit: with bits 6 and 17 both set this is false, so no
// controller counts as both generations.
bool CT_HasFirstGenerationPool(const REZAPI_CONTEXT* ctx) {
  return (options3(ctx) & OPTIONS3_VANDRELL_POOL) != 0 && (options3(ctx) & OPTIONS3_VANDRELL_3) == 0;
}

bool CT_HasVandrell3(const REZAPI_CONTEXT* ctx) { return (options3(ctx) & OPTIONS3_VANDRELL_3) != 0; }

unsigned int CT_AddDriveToCachePool(REZAPI_CONTEXT* ctx, const uint32_t* slices, uint32_t count) {
  RezApiEntryExit trace("CT_AddDriveToCachePool");
  uint32_t years = 0;
  // The packed value goes out as word 1 and the low 16 bits of years as word 2, so years must be
  // filled by this call before the list is sent.
  const uint32_t dateTime = CT_PackDateTime(&years);
  if (!CT_HasFirstGenerationPool(ctx)) return REZ_STS_NOT_SUPPORTED;
  uint32_t r0 = 0;
  const unsigned int status =
      sendDriveList(ctx, VANDRELL_ADD_DRIVES, dateTime, years & 0xFFFFu, slices, count, &r0);
  if (status != REZ_STS_SUCCESS) return status;
  switch (r0) {
    case POOL_ADD_FAILED:
      return REZ_STS_VANDRELL_ADD_FAILED;
    case POOL_ADD_REFUSED:
      return REZ_STS_VANDRELL_ADD_REFUSED;
    default:
      return status;
  }
}

unsigned int CT_RemoveDriveFromCachePool(REZAPI_CONTEXT* ctx, const uint32_t* slices, uint32_t count) {
  RezApiEntryExit trace("CT_RemoveDriveFromCachePool");
  return removeDrives(ctx, slices, count, REZ_STS_VANDRELL_REMOVE_REFUSED);
}

unsigned int CT_ClearVandrellPool(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_ClearVandrellPool");
  // Clearing is a removal with an empty list. Dirty data is reported as REZ_STS_VANDRELL_DIRTY
  // here, where removing single drives gives REZ_STS_VANDRELL_REMOVE_REFUSED.
  return removeDrives(ctx, nullptr, 0, REZ_STS_VANDRELL_DIRTY);
}

unsigned int CT_StartVandrellBgCheck(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_StartVandrellBgCheck");
  if (!CT_HasVandrell3(ctx)) return REZ_STS_NOT_SUPPORTED;
  uint32_t w0 = VANDRELL_BACKGROUND_CHECK;
  uint32_t w1 = VANDRELL_ALL_CONTAINERS;
  const unsigned int status =
      CT_SendReceiveFIB(ctx, CT_WEM_SUPPORT_RRC_POOL, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 0);
  if (status != REZ_STS_SUCCESS) return status;
  // 163 is the only answer that returns success; an unlisted one becomes
  // REZ_STS_VANDRELL_CHECK_FAILED. The pool operations do the opposite and let unlisted answers
  // through.
  switch (w0) {
    case CHECK_STARTED:
      return status;
    case CHECK_166:
      return REZ_STS_VANDRELL_CHECK_166;
    case CHECK_167:
      return REZ_STS_VANDRELL_CHECK_167;
    case CHECK_169:
      return REZ_STS_VANDRELL_CHECK_169;
    case CHECK_176:
      return REZ_STS_VANDRELL_CHECK_176;
    case CT_REPLY_SUCCESS:
      // The controller answers a started check with 163, never with 218.
      return REZ_STS_VANDRELL_CHECK_ANSWERED_SUCCESS;
    case CHECK_REFUSED:
      return REZ_STS_INVALID_OPERATION;
    case CHECK_NOT_CONFIGURED:
      return REZ_STS_VANDRELL_NOT_CONFIGURED;
    default:
      return REZ_STS_VANDRELL_CHECK_FAILED;
  }
}

unsigned int CT_GetVandrellFeatures(REZAPI_CONTEXT* ctx, VandrellFeatures* features) {
  RezApiEntryExit trace("CT_GetVandrellFeatures");
  // Support is tested before the pointer, so a null features on a controller without generation 3
  // gives "not supported", not the null status.
  if (!CT_HasVandrell3(ctx)) return REZ_STS_NOT_SUPPORTED;
  if (features == nullptr) return REZ_STS_NULL_RECORD;
  // The reply lands in this local buffer and is copied only after both the send and the answer
  // have passed. If either fails, the caller finds features zeroed, not half filled.
  unsigned char reply[sizeof(VandrellFeatures)] = {};
  uint32_t w0 = VANDRELL_FEATURES;
  uint32_t w1 = 0;
  uint32_t w2 = 0;
  *features = VandrellFeatures{};
  const unsigned int status =
      CT_SendReceiveFIB(ctx, CT_WEM_SUPPORT_RRC_POOL, &w0, &w1, &w2, nullptr, 0, reply, sizeof reply, 0);
  if (status != REZ_STS_SUCCESS) return status;
  if (w0 != CT_REPLY_SUCCESS) return REZ_STS_GENERAL_FAILURE;
  features->flags = recordU32(reply, 0);
  features->word1 = recordU32(reply, 4);
  features->maxSize = recordU64(reply, 8);
  return REZ_STS_SUCCESS;
}

unsigned int CT_HasDirtyData(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_HasDirtyData");
  // This form excludes generation 3 even when its dirty-data bit is set; such a controller can be
  // asked through the overload that takes a container.
  if (CT_HasVandrell3(ctx) || (options3(ctx) & OPTIONS3_VANDRELL_DIRTY) == 0) return REZ_STS_NOT_SUPPORTED;
  uint32_t w0 = VANDRELL_DIRTY_DATA;
  uint32_t w1 = 0;
  const unsigned int status =
      CT_SendReceiveFIB(ctx, CT_WEM_SUPPORT_RRC_POOL, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 0);
  return dirtyAnswer(status, w0, false);
}

unsigned int CT_HasDirtyData(REZAPI_CONTEXT* ctx, uint32_t container) {
  RezApiEntryExit trace("CT_HasDirtyData");
  if ((options3(ctx) & OPTIONS3_VANDRELL_DIRTY) == 0) return REZ_STS_NOT_SUPPORTED;
  uint32_t w0 = VANDRELL_DIRTY_DATA;
  uint32_t w1 = container;
  const unsigned int status =
      CT_SendReceiveFIB(ctx, CT_WEM_SUPPORT_RRC_POOL, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 0);
  // With true, answer 219 becomes REZ_STS_VANDRELL_DIRTY_QUERY_FAILED instead of passing as the
  // status of the send.
  return dirtyAnswer(status, w0, true);
}

unsigned int CT_UpdateVandrellWriteCacheSettings(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t setting,
                                                 uint32_t policy) {
  RezApiEntryExit trace("CT_UpdateVandrellWriteCacheSettings");
  const uint32_t operation = writeCacheOperation(setting);
  if (!writeCacheAllowed(ctx, container, operation, policy)) {
    faos_Throw(REZ_STS_NOT_SUPPORTED, "CT_UpdateVandrellWriteCacheSettings");
  }
  uint32_t w0 = operation;
  uint32_t w1 = container;
  uint32_t w2 = policy;
  const unsigned int status =
      CT_SendReceiveFIB(ctx, CT_WEM_SUPPORT_RRC_POOL, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
  // Only these three answers are thrown; any other returns the status of the send. The cases have
  // no break and rely on faos_Throw not returning.
  switch (w0) {
    case WRITE_CACHE_414:
      faos_Throw(REZ_STS_VANDRELL_WRITE_CACHE_414, "CT_UpdateVandrellWriteCacheSettings");
    case WRITE_CACHE_416:
      faos_Throw(REZ_STS_VANDRELL_WRITE_CACHE_416, "CT_UpdateVandrellWriteCacheSettings");
    case WRITE_CACHE_418:
      faos_Throw(REZ_STS_VANDRELL_WRITE_CACHE_418, "CT_UpdateVandrellWriteCacheSettings");
    default:
      return status;
  }
}

unsigned int CT_UpdateWEMCacheSettings(REZAPI_CONTEXT* ctx, uint32_t container, int on) {
  RezApiEntryExit trace("CT_UpdateWEMCacheSettings");
  // Either generation will do, so this tests both bits together instead of calling
  // CT_HasFirstGenerationPool, which is false for generation 3.
  if ((options3(ctx) & (OPTIONS3_VANDRELL_POOL | OPTIONS3_VANDRELL_3)) == 0) {
    faos_Throw(REZ_STS_NOT_SUPPORTED, "CT_UpdateWEMCacheSettings");
  }
  uint32_t w0 = on != 0 ? VANDRELL_PREFERRED_ON : VANDRELL_PREFERRED_OFF;
  uint32_t w1 = container;
  const unsigned int status =
      CT_SendReceiveFIB(ctx, CT_WEM_SUPPORT_RRC_POOL, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  // Both failure answers are tested whichever operation was sent, so the status follows the
  // controller's answer and not the on argument.
  switch (w0) {
    case PREFERRED_ON_FAILED:
      faos_Throw(REZ_STS_VANDRELL_PREFERRED_ON_FAILED, "CT_UpdateWEMCacheSettings");
    case PREFERRED_OFF_FAILED:
      faos_Throw(REZ_STS_VANDRELL_PREFERRED_OFF_FAILED, "CT_UpdateWEMCacheSettings");
    default:
      return status;
  }
}

STOR_NAMESPACE_END
