#pragma once
// A controller that hands out its internal logs: it announces the log
// extraction (bit 20 of the second supported-options word, supplement
// offset 144) and answers FIBs 911 and 912 with each log's description (its
// size in bytes, its format and a name of up to 16 characters) and its data.

#include <stdint.h>

#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimControllerSpec;

constexpr uint32_t kSimLogExtraction = 1u << 20;

// Formats a controller gives its internal logs.
constexpr uint8_t kSimBinaryLog = 0;
constexpr uint8_t kSimTextLog = 1;

struct SimExtractableLog {
  std::string name;
  uint8_t format = kSimBinaryLog;
  std::vector<uint8_t> data;
};

// Announces the extraction and holds the logs, numbered from 0 in the order
// given; logs the profile held before are replaced.
void simReportInternalLogs(SimControllerSpec& spec, const std::vector<SimExtractableLog>& logs);

}  // namespace rezsim
STOR_NAMESPACE_END
