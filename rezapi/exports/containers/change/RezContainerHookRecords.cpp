/*
 * Brackets a container change with the host's prepare and complete hooks and keeps the records
 * those hooks hand out. A prepare call stores its record in the object, the matching complete call
 * gives it back with 0 for success, and the failure path gives back whatever is still held with 1.
 * The change is tracked by a flag and each removal by a non-null record in its slot, so clearing
 * these is what ends a record's outstanding state. A separate function sends a container's
 * identity to the event clients.
 */
#include "rezapi/exports/containers/change/RezContainerHookRecords.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/containers/change/RezCtrChangeHooks.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

ContainerHookRecords::~ContainerHookRecords() {
  // Only frees the removal records still held; no completion hook is called from here.
  for (Removal& removal : removals_) release(removal);
}

// Clearing the pointer makes a second release harmless and marks the slot as no longer
// outstanding.
void ContainerHookRecords::release(Removal& removal) {
  if (removal.record != nullptr) faos_FreeCtrRemoveRecord(removal.record);
  removal.record = nullptr;
}

// The record goes through a local, so a throwing hook leaves change_ untouched. The separate flag
// lets a successful prepare that gave no record still be completed.
void ContainerHookRecords::prepareChange() {
  FAOS_CTR_CHANGE_BASE* record = nullptr;
  throwUnlessSuccess(RezPrepareCtrForChange(ctx_, static_cast<int>(container_), &record), "RezPrepareCtrForChange");
  change_ = record;
  changeOutstanding_ = true;
}

// The state is cleared only after the hook succeeds; if it throws, the flag is still set and the
// failure handler completes the same record with 1.
void ContainerHookRecords::completeChange() {
  throwUnlessSuccess(RezCtrChangeComplete(ctx_, static_cast<int>(container_), 0, change_), "RezCtrChangeComplete");
  change_ = nullptr;
  changeOutstanding_ = false;
}

void ContainerHookRecords::prepareRemoval(ContainerRemoval which, int permanent, int unconditional, uint32_t number) {
  throwUnlessSuccess(prepareRemovalAnswer(which, permanent, unconditional, number), "RezPrepareCtrForRemoval");
}

// An earlier record in the slot is freed first. The new one is stored before the caller sees the
// status, so even a refused prepare can leave a record to complete or forget.
unsigned int ContainerHookRecords::prepareRemovalAnswer(ContainerRemoval which, int permanent, int unconditional,
                                                        uint32_t number) {
  Removal& removal = slot(which);
  release(removal);
  FAOS_CTR_REMOVE_BASE* record = nullptr;
  const unsigned int status = RezPrepareCtrForRemoval(ctx_, static_cast<int>(number), permanent, unconditional, &record);
  removal.record = record;
  removal.number = number;
  return status;
}

// Release follows a successful completion; a throw keeps the record in its slot for the failure
// handler.
void ContainerHookRecords::completeRemoval(ContainerRemoval which) {
  Removal& removal = slot(which);
  if (removal.record == nullptr) return;
  throwUnlessSuccess(RezCtrRemovalComplete(ctx_, static_cast<int>(removal.number), 0, removal.record),
                     "RezCtrRemovalComplete");
  release(removal);
}

// Flags and records are cleared whatever the hooks answer, so none is completed twice. This runs
// inside a catch handler, which is why statuses steer the flow here instead of being thrown.
void ContainerHookRecords::completeOutstandingAsFailed() {
  if (changeOutstanding_) {
    const unsigned int status = RezCtrChangeComplete(ctx_, static_cast<int>(container_), 1, change_);
    changeOutstanding_ = false;
    change_ = nullptr;
    if (status == REZ_STS_SUCCESS) return;
  }
  const ContainerRemoval order[] = {ContainerRemoval::Zeroing, ContainerRemoval::Partner, ContainerRemoval::Deletion,
                                    ContainerRemoval::Renumbering};
  for (ContainerRemoval which : order) {
    Removal& removal = slot(which);
    if (removal.record == nullptr) continue;
    const unsigned int status = RezCtrRemovalComplete(ctx_, static_cast<int>(removal.number), 1, removal.record);
    release(removal);
    if (status != REZ_STS_SUCCESS) return;
  }
}

// The details are zeroed first, so bytes beyond the three words at 0, 4 and 8 go out as 0.
void SendContainerEvent(REZAPI_CONTEXT* ctx, unsigned int eventCode, uint32_t container) {
  tag_REZ_CONTAINER id{};
  PopulateContainerContents(&id, ctx, container);
  REZ_EVENT_DETAILS details;
  memset(&details, 0, sizeof details);
  setRecordU32(details.bytes, 0, id.container);
  setRecordU32(details.bytes, 4, id.uid);
  setRecordU32(details.bytes, 8, id.serialWord1);
  AIF_SendEventToAllClients(ctx, eventCode, &details);
}

STOR_NAMESPACE_END
