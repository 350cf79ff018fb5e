#pragma once
// The host-side records that one container operation holds while the host's
// view of the container changes: one change record and the removal records
// of zeroing, of the deletion of the container and of its snapshot partner,
// and of renumbering. A record is outstanding from the prepare hook that gave
// it until its completion succeeds; when the operation fails, every
// outstanding record is completed as failed, so the host gets back the disks
// of containers that are still there.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/host/FauxCtrPrep.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum class ContainerRemoval { Zeroing, Partner, Deletion, Renumbering };

class ContainerHookRecords {
 public:
  ContainerHookRecords(REZAPI_CONTEXT* ctx, uint32_t container) : ctx_(ctx), container_(container) {}
  ~ContainerHookRecords();
  ContainerHookRecords(const ContainerHookRecords&) = delete;
  ContainerHookRecords& operator=(const ContainerHookRecords&) = delete;

  // Each throws a hook status other than 1 and leaves the record as it was.
  void prepareChange();
  void completeChange();
  // The partner removal names the partner's number; the others the container.
  void prepareRemoval(ContainerRemoval which, int permanent, int unconditional, uint32_t number);
  // The same, answering the hook's status instead of throwing it; a record
  // the hook gave is kept either way.
  unsigned int prepareRemovalAnswer(ContainerRemoval which, int permanent, int unconditional, uint32_t number);
  // Nothing when no record was made (no host driver).
  void completeRemoval(ContainerRemoval which);
  // Drops a record without completing it.
  void forgetRemoval(ContainerRemoval which) { release(slot(which)); }
  bool removalOutstanding(ContainerRemoval which) const { return slot(which).record != nullptr; }

  // Completes what is outstanding as failed: the change first; when that
  // completes, nothing more. Otherwise the removals in the order zeroing,
  // partner, deletion, renumbering, until one completion fails. Statuses of
  // these completions are not reported.
  void completeOutstandingAsFailed();

 private:
  struct Removal {
    FAOS_CTR_REMOVE_BASE* record = nullptr;
    uint32_t number = 0;
  };
  Removal& slot(ContainerRemoval which) { return removals_[static_cast<int>(which)]; }
  const Removal& slot(ContainerRemoval which) const { return removals_[static_cast<int>(which)]; }
  static void release(Removal& removal);

  REZAPI_CONTEXT* ctx_;
  uint32_t container_;
  bool changeOutstanding_ = false;
  FAOS_CTR_CHANGE_BASE* change_ = nullptr;
  Removal removals_[4];
};

// Runs an operation body under the failure handler: a thrown status
// completes the outstanding records as failed and is returned.
template <class Body>
unsigned int rezRunWithHookRecords(ContainerHookRecords& records, Body&& body) {
  try {
    return body();
  } catch (REZ_STATUS status) {
    records.completeOutstandingAsFailed();
    return status;
  }
}

// Tells every event client about a change of the container: its number, its
// uid (from the uid cache, else the controller) and the first serial word.
void SendContainerEvent(REZAPI_CONTEXT* ctx, unsigned int eventCode, uint32_t container);

STOR_NAMESPACE_END
