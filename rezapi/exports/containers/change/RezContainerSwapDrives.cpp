// Container number swap and power management.

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/containers/change/RezContainerControl.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

using namespace STORLIB_NS;

namespace {

// Moves made so far, undone (latest first) unless the swap completes. An undo
// that fails leaves the rest to be tried; the swap's own status stands.
class MoveJournal {
 public:
  // The context pointer is borrowed, not owned: it must stay valid until the destructor has run
  // its undo moves.
  explicit MoveJournal(REZAPI_CONTEXT* ctx) : ctx_(ctx) {}
  // Runs on every way out of the swap, including a thrown status. The catch is inside the loop
  // because a destructor must not let an exception escape, and so that one failed undo does not
  // stop the others.
  ~MoveJournal() {
    for (int i = count_ - 1; i >= 0; --i) {
      try {
        CT_MoveContainer(ctx_, moves_[i].to, moves_[i].from);
      } catch (REZ_STATUS) {
      }
    }
  }
  // A copy would undo the same moves a second time.
  MoveJournal(const MoveJournal&) = delete;
  MoveJournal& operator=(const MoveJournal&) = delete;

  void move(uint32_t from, uint32_t to) {
    CT_MoveContainer(ctx_, from, to);
    // Recorded only once the command has returned, so a move that threw is not undone.
    moves_[count_++] = {from, to};
  }
  // Emptying the count makes the destructor's loop do nothing.
  void keep() { count_ = 0; }

 private:
  struct Move {
    uint32_t from, to;
  };
  REZAPI_CONTEXT* ctx_;
  // One slot for each move of a swap. move() does not test the bound, so a longer sequence needs a
  // larger array.
  Move moves_[3] = {};
  int count_ = 0;
};

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezContainerSwapDrives(void* handle, const tag_REZ_CONTAINER* container) {
  return RezRunExport("RezContainerSwapDrives", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [container](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (container == nullptr) return REZ_STS_BAD_PARAMETER;
                        const uint32_t number = container->container;
                        if (number > ctx->generalInfo.maxContainerNumber()) return REZ_STS_NO_CONTAINER;
                        // Container 0 would be swapped with itself, so nothing is sent.
                        if (number == 0) return REZ_STS_SUCCESS;
                        // The free number is a parking place, since each move needs an unused
                        // target. With number 3 and free 5, the moves are 0 to 5, 3 to 0 and 5 to
                        // 3, which leaves 5 free again. If the second one throws, the journal
                        // moves 5 back to 0.
                        const uint32_t free = CT_GetNextFreeContainer(ctx, 1, 1);
                        MoveJournal journal(ctx);
                        journal.move(0, free);
                        journal.move(number, 0);
                        journal.move(free, number);
                        journal.keep();
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezContainerSetPowerManagement(void* handle, const tag_REZ_CONTAINER* container, int enabled,
                                                       unsigned int standby, unsigned int off, unsigned int verify) {
  return RezRunExport("RezContainerSetPowerManagement", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (container == nullptr) return REZ_STS_BAD_PARAMETER;
                        unsigned char config[PM_CONFIG_DATA_SIZE];
                        // Zeroed first so that the bytes past the five words set below go out as
                        // zero and not as stack contents.
                        memset(config, 0, sizeof config);
                        setRecordU32(config, 0, 1);
                        // Any nonzero value is sent as 1.
                        setRecordU32(config, 4, enabled != 0 ? 1 : 0);
                        // The three times are passed on as given, with no range check here.
                        setRecordU32(config, 8, standby);
                        setRecordU32(config, 12, off);
                        setRecordU32(config, 16, verify);
                        return CT_SetPowerManagement(ctx, container->container, config);
                      });
}

}
