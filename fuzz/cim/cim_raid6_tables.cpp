// A controller's RAID-6 options record, as the controller instance builder
// reads it: whatever the entry count says, each table yields at most the 32
// entries the record holds, every entry "a,b,c", and nothing is read past the
// record. Inputs shorter than the record give no entries.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CIM_Providers/access/builders/ControllerFamilyFacts.h"

using namespace qel::cim::access;

namespace {

void checkTexts(const std::vector<std::string>& texts) {
  if (texts.size() > 32) std::abort();
  for (const std::string& text : texts) {
    unsigned a = 0, b = 0, c = 0;
    if (std::sscanf(text.c_str(), "%u,%u,%u", &a, &b, &c) != 3 || a > 255 || b > 255 || c > 65535) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The record exactly as long as the input, so a read past it is caught.
  std::vector<uint8_t> record(data, data + size);
  const Raid6Tables tables = raid6TablesOf(record.data(), record.size());
  if (size < kRaid6RecordSize && (!tables.driveCounts.empty() || !tables.rsDriveCounts.empty())) std::abort();
  if (tables.driveCounts.size() != tables.rsDriveCounts.size()) std::abort();
  checkTexts(tables.driveCounts);
  checkTexts(tables.rsDriveCounts);
  return 0;
}
