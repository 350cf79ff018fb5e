// Replies to the operations on one physical device, as the controller API
// reads them: every FIB is answered from the input (FibReplyDriver). The
// first byte picks the operation:
//   0  a nexus request (byte 1 the action) and the result drawn from its
//      status and reply state;
//   1  the full ATA erase sequence (clear, set, erase, clear on failure);
//   2  an ATA erase with a caller's password;
//   3  a verify, whose refusal is mapped;
//   4  an ATA password set or clear (byte 1).

#include <stddef.h>
#include <stdint.h>

#include "fuzz/FibReplyDriver.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/commands/devices/ScsiDeviceTasks.h"

using namespace STORLIB_NS;

namespace {

constexpr uint32_t kHandle = 0x00010002u;

void run(uint8_t kind, uint8_t argument, const uint8_t* data, size_t size) {
  REZAPI_CONTEXT ctx;
  ctx.generalInfo.setFibSizes(false);
  FibReplyDriver driver(data, size, true);
  setOsDriver(&driver);
  try {
    switch (kind % 5) {
      case 0: {
        uint32_t state = 0;
        unsigned int result = 0;
        const uint32_t action = argument % 3;
        const unsigned int status = SCSI_NexusControl(&ctx, kHandle, action, &state);
        rezNexusOperationResult(action, status, state, &result);
        break;
      }
      case 1:
        SCSI_StartSecureErase(&ctx, kHandle, REZ_FULL_ATA_ERASE_SELECTOR);
        break;
      case 2:
        SCSI_StartSecureErase(&ctx, kHandle, "caller-password");
        break;
      case 3:
        SCSI_StartVerify(&ctx, kHandle, argument & 1);
        break;
      default:
        if ((argument & 1) != 0) {
          SCSI_SetATAPassword(&ctx, kHandle, "caller-password");
        } else {
          SCSI_ClearATAPassword(&ctx, kHandle, "caller-password");
        }
        break;
    }
  } catch (REZ_STATUS) {
  }
  setOsDriver(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  setSystemRoot("/nonexistent-rezapi-fuzz-root");
  run(data[0], data[1], data + 2, size - 2);
  setSystemRoot("");
  return 0;
}
