// Building a container from containers once its members passed their
// checks: each member leaves the host and moves to the highest free number,
// then the controller builds the container at the lowest number freed.

#include <string.h>

#include <algorithm>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/containers/change/RezCtrChangeHooks.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/exports/containers/create/RezSecondaryContainer.h"
#include "rezapi/os/trace/RezThrow.h"

// Turns existing containers into the members of a stripe set or a volume set.
// FinishCreateSecondaryContainer tests the whole member list before it touches the first member. A
// MemberBook then carries the old number, the new number and the removal record of each member
// through the renumbering, and the new numbers go into the creation command. Naming, exposure to
// the host and the returned identifier follow, because they address the finished container by its
// number. Failures below the entry point travel as thrown REZ_STATUS values, which it turns into
// its return value.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kMemberTests = PCK_SINGLE_LEVEL | PCK_NOT_MEMBER | PCK_NO_TASK | PCK_NOT_SNAPSHOT | PCK_UNLOCKED;
// Start value for the search of the lowest member number; std::min replaces it at the first member
// numbered below 999.
constexpr uint32_t kNoMemberYet = 999;

// What the finishing step keeps per member: the host's removal record until
// it is completed, and the number the member had.
class MemberBook {
 public:
  // The three vectors get their full length here, so an index below count is valid in all of them
  // from the start.
  explicit MemberBook(unsigned int count) : removals_(count, nullptr), oldNumbers_(count, 0), sent_(count, 0) {}
  ~MemberBook() {
    // Runs on the normal exit and when a status is thrown, so records prepared by earlier loop
    // passes are released either way.
    for (FAOS_CTR_REMOVE_BASE* record : removals_) faos_FreeCtrRemoveRecord(record);
  }
  // A copy would hold the same record pointers, and both destructors would free them.
  MemberBook(const MemberBook&) = delete;
  MemberBook& operator=(const MemberBook&) = delete;

  // Handed out by reference because RezPrepareCtrForRemoval takes the address of the slot to store
  // its record.
  FAOS_CTR_REMOVE_BASE*& removal(unsigned int i) { return removals_[i]; }
  uint32_t& oldNumber(unsigned int i) { return oldNumbers_[i]; }
  uint32_t& sent(unsigned int i) { return sent_[i]; }
  const uint32_t* sentNumbers() const { return sent_.data(); }

 private:
  std::vector<FAOS_CTR_REMOVE_BASE*> removals_;
  std::vector<uint32_t> oldNumbers_;
  std::vector<uint32_t> sent_;
};

// Takes member i from the host and moves it to the highest free number when
// that lies above it. A failing move or completion completes the removal as
// failed, so the host keeps the member, and ends the call.
void renumberMember(REZAPI_CONTEXT* ctx, MemberBook& book, unsigned int i) {
  const uint32_t number = book.oldNumber(i);
  // This stands before the try block: when preparing fails there is no prepared removal for the
  // catch block to complete.
  const unsigned int prepared = RezPrepareCtrForRemoval(ctx, static_cast<int>(number), 1, 0, &book.removal(i));
  if (prepared != REZ_STS_SUCCESS) faos_Throw(prepared, "FinishCreateSecondaryContainer");
  try {
    // Looked up anew for each member, since the move of the previous one has changed which numbers
    // are free.
    const uint32_t top = CT_GetNextFreeContainer(ctx, 1, 1);
    book.sent(i) = number;
    // Member 3 with 63 as the highest free number moves to 63 and sets 3 free. Member 63 with 40
    // as the highest stays where it is, and 63 is what the command will name.
    if (top > number) {
      CT_MoveContainer(ctx, number, top);
      book.sent(i) = top;
    }
    // The old number is used even after a move, as the removal was prepared under it. The 0
    // completes it as done, the 1 in the catch block as failed.
    const unsigned int completed = RezCtrRemovalComplete(ctx, static_cast<int>(number), 0, book.removal(i));
    if (completed != REZ_STS_SUCCESS) faos_Throw(completed, "FinishCreateSecondaryContainer");
  } catch (REZ_STATUS failure) {
    const unsigned int completed = RezCtrRemovalComplete(ctx, static_cast<int>(number), 1, book.removal(i));
    // If completing the removal fails too, that status is reported instead of the first one.
    faos_Throw(completed != REZ_STS_SUCCESS ? completed : failure, "FinishCreateSecondaryContainer");
  }
}

void fillIdentifier(REZAPI_CONTEXT* ctx, uint32_t number, tag_REZ_CONTAINER* out) {
  memset(out, 0, sizeof *out);
  out->container = number;
  out->serialWord1 = ctx->generalInfo.serialNumber(0);
  out->uid = CT_CachedUid(ctx, number);
  // A zero uid from the cache counts as unknown, so it is then fetched with CTGetUid.
  if (out->uid == 0) CTGetUid(ctx, number, &out->uid);
}

void nameAndExpose(REZAPI_CONTEXT* ctx, uint32_t number, const char* name, int noBuild, int expose) {
  if (noBuild == 0) CT_ClearFileSystem(ctx, number, 0);
  if (name != nullptr) {
    char sent[CONTAINER_NAME_SIZE] = {};
    // At most CONTAINER_NAME_SIZE bytes are copied and the rest stays zero. A name that fills the
    // field is sent without a terminator.
    memcpy(sent, name, strnlen(name, CONTAINER_NAME_SIZE));
    const unsigned int named = CT_SetName(ctx, number, sent);
    if (named != REZ_STS_SUCCESS) faos_Throw(named, "FinishCreateSecondaryContainer");
  }
  // Numbers from the container-limit word on are not addressed by the host.
  if (expose == 0 || number >= ctx->generalInfo.containerNumberLimit()) return;
  const unsigned int exposed = RezExposeCtrToOs(ctx, static_cast<int>(number), noBuild != 0 ? 1 : 0);
  if (exposed != REZ_STS_SUCCESS) faos_Throw(exposed, "FinishCreateSecondaryContainer");
}

}  // namespace

void CT_GenerateSecondary(REZAPI_CONTEXT* ctx, uint32_t number, unsigned int type, const uint32_t* members,
                          unsigned int count, uint32_t chunkBytes) {
  RezApiEntryExit trace("CT_GenerateSecondary");
  CT_CheckMaxNumberOfPartitions(ctx, 1);
  // The member numbers are written into a record of fixed size, so the count has to be bounded
  // before the loop below.
  if (count > SECONDARY_RECORD_MAX_MEMBERS) faos_Throw(REZ_STS_TOO_MANY_MEMBERS, "CT_GenerateSecondary");
  unsigned char record[SECONDARY_RECORD_SIZE] = {};
  setRecordU32(record, 0, count);
  // The chunk size goes out in units of 512 bytes: 65536 becomes 128, and a remainder is dropped.
  setRecordU32(record, 4, chunkBytes >> 9);
  for (unsigned int i = 0; i < count; ++i) setRecordU32(record, 8 + 4 * i, members[i]);
  uint32_t command = 0;
  uint32_t success = 0;
  if (type == REZ_SECONDARY_STRIPE_SET) {
    command = CT_CREATE_STRIPE_SET;
    success = CT_STRIPE_SET_CREATED;
  } else if (type == REZ_SECONDARY_VOLUME_SET) {
    command = CT_CREATE_VOLUME_SET;
    success = CT_VOLUME_SET_CREATED;
  } else {
    // An unknown type ends here, before anything is sent.
    faos_Throw(REZ_STS_SECONDARY_NOT_CREATED, "CT_GenerateSecondary");
  }
  uint32_t w0 = number;
  // Only the used part of the record is sent, 20 bytes for three members. w0 carries the new
  // number out and the reply word back.
  const unsigned int sent = CT_SendReceiveFIB(ctx, command, &w0, nullptr, nullptr, record, 8 + 4 * count, nullptr, 0, 1);
  // A delivered command is not enough: the reply must also be the created word that belongs to
  // this very type.
  if (sent != REZ_STS_SUCCESS || w0 != success) faos_Throw(REZ_STS_SECONDARY_NOT_CREATED, "CT_GenerateSecondary");
  CT_InvalidateCache(ctx);
}

unsigned int FinishCreateSecondaryContainer(REZAPI_CONTEXT* ctx, tag_REZ_CONTAINER* out, unsigned int type,
                                            const char* name, unsigned int count, const tag_REZ_CONTAINER* members,
                                            uint32_t chunkBytes, int noBuild, int expose) {
  RezApiEntryExit trace("FinishCreateSecondaryContainer");
  if (count == 0) return REZ_STS_BAD_PARAMETER;
  // Two bounds apply, the controller's own limit and the room in the creation record; the smaller
  // one decides.
  if (count > ctx->generalInfo.maxContainerLimit() || count > SECONDARY_RECORD_MAX_MEMBERS) {
    return REZ_STS_TOO_MANY_MEMBERS;
  }
  if (type != REZ_SECONDARY_STRIPE_SET && type != REZ_SECONDARY_VOLUME_SET) return REZ_STS_CONTAINER_TYPE_NOT_SECONDARY;
  if (members == nullptr || out == nullptr) return REZ_STS_CT_NO_MEMORY;
  try {
    MemberBook book(count);
    uint32_t lowest = kNoMemberYet;
    for (unsigned int i = 0; i < count; ++i) {
      book.oldNumber(i) = members[i].container;
      lowest = std::min(lowest, members[i].container);
      PCK_ContainerIs(ctx, members[i].container, kMemberTests, REZ_THROW);
    }
    for (unsigned int i = 0; i < count; ++i) renumberMember(ctx, book, i);
    // The moves have changed container numbers, so cached data from before them must not serve the
    // steps that follow.
    CT_InvalidateCache(ctx);
    // With members 2 and 5 moved up, lowest is 2. If 1 is free the new container gets 1, otherwise
    // it gets the freed 2.
    const uint32_t number = std::min(lowest, CT_GetNextFreeContainer(ctx, 0, 0));
    CT_GenerateSecondary(ctx, number, type, book.sentNumbers(), count, chunkBytes);
    nameAndExpose(ctx, number, name, noBuild, expose);
    // The identifier is written last, so a failure in an earlier step leaves the caller's
    // structure as it was.
    fillIdentifier(ctx, number, out);
  } catch (REZ_STATUS status) {
    return status;
  }
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
