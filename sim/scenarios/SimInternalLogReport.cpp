#include "sim/scenarios/SimInternalLogReport.h"

#include "sim/scenarios/SimControllerReports.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

void simReportInternalLogs(SimControllerSpec& spec, const std::vector<SimExtractableLog>& logs) {
  SimCapabilityBits bits;
  bits.options3 = kSimLogExtraction;
  simReportCapabilities(spec, bits);
  std::map<uint32_t, SimInternalLog>& held = spec.firmware.logs.internalLogs;
  held.clear();
  uint32_t id = 0;
  for (const SimExtractableLog& log : logs) {
    // The description's first word is the log's size in bytes, its byte 6
    // the format.
    held[id++] = SimInternalLog{static_cast<uint32_t>(log.data.size()), log.format, log.name, log.data, false};
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
