// Container information built from controller replies: a container record
// with its member partitions, slices and names (the classic fill), and a
// logical-device record with its member list (the converter). The driver
// answers every FIB ioctl with the next bytes of the input; when the input
// runs out the ioctl fails.

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "fuzz/FibReplyDriver.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  setSystemRoot("/nonexistent-rezapi-fuzz-root");
  ManualClock clock;
  setSystemClock(&clock);
  const uint8_t mode = data[0];
  // Records of one or two members, or room for all.
  const unsigned infoSize = (mode & 2) != 0 ? CI_MIN_SIZE + CI_MEMBER_SIZE : CI_FULL_SIZE;
  std::vector<unsigned char> info(infoSize, 0);
  {
    REZAPI_CONTEXT ctx;
    ctx.generalInfo.setFibSizes((mode & 4) != 0);
    ctx.generalInfo.setU32(GI_MAX_CONTAINER_NUMBER, 63);
    ctx.generalInfo.setContainerNumberLimit(32);
    if ((mode & 1) != 0) {
      FibReplyDriver driver(data + 1, size - 1, true);
      setOsDriver(&driver);
      try {
        RezFillContainerInfoFromRecord(&ctx, mode >> 3, info.data(), infoSize);
      } catch (REZ_STATUS) {
      }
    } else {
      std::vector<unsigned char> record(432, 0);
      const size_t taken = std::min<size_t>(432, size - 1);
      memcpy(record.data(), data + 1, taken);
      FibReplyDriver driver(data + 1 + taken, size - 1 - taken, true);
      setOsDriver(&driver);
      try {
        CT_ConvertCtrInfo(&ctx, record.data(), info.data(), CI_MemberRoom(infoSize));
      } catch (REZ_STATUS) {
      }
    }
    releaseContainerCaches(&ctx);
  }
  setOsDriver(nullptr);
  setSystemClock(nullptr);
  setSystemRoot("");
  return 0;
}
