// The "PerfMode" key of a client and the performance-mode block a controller
// answers: the first line is read as the key (controller and mode in range
// or refused), the following bytes, zero-padded to the block's size, are
// decoded into out-arguments (the mode's name first, then only what the
// block marks present).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CIM_Providers/access/routines/FeatureRoutines.h"

using namespace qel::cim::access;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = std::min(input.find('\n'), input.size());
  uint16_t controller = 0xFFFF;
  uint8_t mode = 0xFF;
  if (parsePerfModeKey(input.substr(0, lineEnd), controller, mode) && input.substr(0, lineEnd).find('_') == std::string::npos)
    std::abort();
  PERF_MODE_PARAMS params{};
  const size_t blockStart = std::min(lineEnd + 1, input.size());
  std::memcpy(params.bytes, input.data() + blockStart, std::min(sizeof params.bytes, input.size() - blockStart));
  CIMMethodParam out;
  appendPerfModeArguments(params, out);
  // The mode's name, at most eight switches and thirteen parameters.
  if (out.getArgumentCount() < 1 || out.getArgumentCount() > 22 || out.getArgument(0).getName() != "PerfMode")
    std::abort();
  return 0;
}
