#pragma once
// SCSI requests the simulator answers: SG_GET_SCSI_ID and SG_IO on a drive's
// generic node, and the controller driver's raw request (REZCTL_SEND_RAW_SRB).
// The last request of each kind is kept for tests.

#include <stdint.h>

#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimScsiRecord {
  bool viaGeneric = false;
  int direction = 0;  // SG_IO: dxfer_direction; raw: request flags
  uint32_t channel = 0, target = 0, lun = 0;
  std::vector<uint8_t> cdb;
  uint32_t dataLength = 0;
  uint32_t requestSize = 0;  // raw only
};

class SimScsi {
 public:
  // Returns 0 or an errno.
  int genericIoctl(SimDrive& drive, int host, unsigned long request, void* arg);
  // A drive whose target model is enabled answers the raw request itself;
  // else the processor of an SES-2 enclosure takes a firmware download.
  int rawRequest(const SimRawAnswer& answer, std::vector<SimDrive>& drives, std::vector<SimEnclosure>& enclosures,
                 unsigned char* buffer);

  std::vector<SimScsiRecord> log;
};

}  // namespace rezsim
STOR_NAMESPACE_END
