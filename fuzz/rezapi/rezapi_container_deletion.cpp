// Controller replies around container deletion as the library parses them:
// the reply of the multiple deletion (count and kept uids), and the
// partition tables behind the search for the containers a drive loss takes
// (dead-member masks, member indexes, secondary, pair and third containers).
// The driver answers every FIB ioctl with the next bytes of the input; when
// the input runs out the ioctl fails.

#include <stddef.h>
#include <stdint.h>

#include "fuzz/FibReplyDriver.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/exports/containers/change/RezMultipleDelete.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  setSystemRoot("/nonexistent-rezapi-fuzz-root");
  ManualClock clock;
  setSystemClock(&clock);
  const uint8_t mode = data[0];
  {
    REZAPI_CONTEXT ctx;
    ctx.generalInfo.setFibSizes((mode & 1) != 0);
    ctx.generalInfo.setU32(GI_MAX_CONTAINER_NUMBER, 63);
    FibReplyDriver driver(data + 1, size - 1, true);
    setOsDriver(&driver);
    try {
      if ((mode & 2) != 0) {
        tag_REZ_CONTAINER list[MULTI_DELETE_MAX_ENTRIES] = {};
        unsigned int count = (mode >> 2) + 1u;
        CT_DeleteMultipleContainers(&ctx, list, &count);
      } else {
        REZ_STORAGE_DEVICE drives[2] = {};
        drives[1].word[REZ_DEVICE_TARGET] = 1;
        tag_REZ_CONTAINER lost[4];
        tag_REZ_CONTAINER affected[4];
        unsigned int lostCount = 0;
        unsigned int affectedCount = 0;
        CT_FindContainersToDeleteByDisk(&ctx, drives, 1u + ((mode >> 2) & 1u), lost, &lostCount, sizeof lost,
                                        affected, &affectedCount, sizeof affected);
      }
    } catch (REZ_STATUS) {
    }
    releaseContainerCaches(&ctx);
  }
  setOsDriver(nullptr);
  setSystemClock(nullptr);
  setSystemRoot("");
  return 0;
}
