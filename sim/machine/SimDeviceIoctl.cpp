// Device sub-commands (VM_Ioctl in FIB 500): the reply status replaces the
// VM class word and the reply payload lies where the request's did (data
// offset 20).

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/drives/SimDriveOperations.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {
constexpr size_t kStatus = 32;
constexpr size_t kSubCommand = 48;
constexpr size_t kDevicePayload = 52;
}  // namespace

// Rewrites the block in place, taking the answer from the first source that knows the sub-command:
// a fixed reply from the firmware spec, a case of the switch, or the handlers tried under default.
// fibSize must be at least 52, because room is an unsigned difference and would wrap below that.
void SimController::answerDeviceIoctl(unsigned char* fib, uint32_t fibSize) {
  const SimFirmware& fw = spec_.firmware;
  const uint32_t handle = recordU32(fib, kHandle);
  const uint32_t sub = recordU32(fib, kSubCommand);
  unsigned char* payload = fib + kDevicePayload;
  const size_t room = fibSize - kDevicePayload;
  uint32_t status = kOk;
  // A fixed reply wins even over sub-commands the switch handles. It sets the status and the first
  // payload word and leaves the rest of the payload as the request had it.
  auto fixed = fw.deviceReplies.find(sub);
  if (fixed != fw.deviceReplies.end()) {
    setRecordU32(fib, kStatus, fixed->second.first);
    setRecordU32(payload, 0, fixed->second.second);
    return;
  }
  switch (sub) {
    case 12:
      if (!fw.enhancedBusInfo) {
        status = kUnknownStatus;
        break;
      }
      memset(payload, 0, 156);
      setRecordU32(payload, 4, fw.buses);
      setRecordU32(payload, 8, fw.highestTarget);
      setRecordU32(payload, 32, 4);
      // Ten buses is what the layout holds: state bytes fill 22 to 31, right up to the word at 32,
      // and type words fill 36 to 75.
      for (uint32_t b = 0; b < fw.buses && b < 10; ++b) {
        setRecordU32(payload, 36 + 4 * b, b < fw.busTypes.size() ? fw.busTypes[b] : kSerialScsiBusType);
        setRecordU16(payload, 86 + 2 * b, 1200);
        if (b < fw.busStates.size()) payload[22 + b] = fw.busStates[b];
      }
      break;
    case 9:
      memset(payload, 0, 32);
      setRecordU32(payload, 4, fw.buses);
      setRecordU32(payload, 8, fw.highestTarget);
      break;
    case 22:  // ResetBus: the bus number in the payload
      // Bus numbers count from 0, so with two buses a request for bus 2 is refused and not
      // recorded.
      if (recordU32(payload, 0) >= fw.buses) {
        status = kInvalid;
        break;
      }
      spec_.firmware.settings.busResets.push_back(recordU32(payload, 0));
      break;
    default:
      // The first handler to return true ends the chain, so the order decides who answers.
      if (!simAnswerDeviceProbe(*this, sub, handle, payload, status) &&
          !simAnswerDriveOperationIoctl(*this, sub, handle, fib, payload, status) &&
          !answerSmartIoctl(sub, handle, payload, room, status) && !answerFlashIoctl(sub, fib, payload, status) &&
          !answerBatteryIoctl(sub, recordU32(fib, kMethod), payload, status)) {
        status = kNotSupported;
      }
      break;
  }
  (void)room;
  setRecordU32(fib, kStatus, status);
}

}  // namespace rezsim
STOR_NAMESPACE_END
