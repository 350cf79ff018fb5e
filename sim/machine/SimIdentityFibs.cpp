// The firmware's answers to the identity questions of an open beyond the
// adapter information: revision check (701), paused state (704), extended
// supplement (707), connector map (708), environment (803) and FIB 916.

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

bool SimController::answerIdentityFib(uint16_t command, unsigned char* data, size_t dataSize) {
  const SimFirmware& fw = spec_.firmware;
  switch (command) {
    case 701:
      setRecordU32(data, 0, fw.revisionAccepted);
      setRecordU32(data, 4, fw.firmwareRevision);
      setRecordU32(data, 8, fw.firmwareBuild);
      return true;
    case 704:
      memset(data, 0, dataSize);
      setRecordU32(data, 0, fw.paused ? 1 : 0);
      return true;
    case 707:
      memset(data, 0, dataSize);
      setRecordU64(data, 0, fw.supplementExt[0]);
      setRecordU64(data, 8, fw.supplementExt[1]);
      return true;
    case 708:
      // Without a map the reply stays zero: status word 0, the request failed.
      memset(data, 0, dataSize);
      if (!fw.connectorMap.empty()) memcpy(data, fw.connectorMap.data(), std::min(dataSize, fw.connectorMap.size()));
      return true;
    case 803:
      if (recordU32(data, 0) != 1) return true;
      memset(data, 0, dataSize);
      if (!fw.environment) return true;
      setRecordU16(data, 36, fw.environmentValues[0]);
      setRecordU16(data, 40, fw.environmentValues[1]);
      setRecordU16(data, 42, fw.environmentValues[2]);
      return true;
    case 916:
      memset(data, 0, dataSize);
      data[4] = fw.fib916[0];
      data[5] = fw.fib916[1];
      return true;
    default:
      return false;
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
