#pragma once
// One pool's extents as a client lists them, in one line: its chunk
// extents and the drives they lie on, its composite extent, and whether its
// dedicated redundancy set has a spare ready.
#include <string>
#include <vector>

#include "demo/InstanceText.h"
#include "demo/StorageListing.h"

namespace demo {

// The first value of a string-list property, empty when absent.
inline std::string firstTextOf(const std::string& text, const std::string& name) {
  const size_t at = text.find("," + name + ":string");
  if (at == std::string::npos) return "";
  const size_t start = text.find('"', at) + 1;
  return text.substr(start, text.find('"', start) - start);
}

inline std::string poolExtentsLine(cmpisim::SimBroker& broker, CMPIInstanceMI* mi, const char* ns,
                                   const std::string& pool) {
  std::string drives;
  size_t chunks = 0;
  for (const std::string& chunk : enumerateClass(broker, mi, ns, "QEL_ConcreteStorageExtent")) {
    if (firstTextOf(chunk, "PoolId") != pool) continue;
    const std::string id = textOf(chunk, "DeviceID");
    drives += (chunks++ == 0 ? "" : ", ") + id.substr(0, id.rfind('_'));
  }
  std::string line = "  pool " + pool + ": " + std::to_string(chunks) + " chunk extent(s) on " + drives;
  for (const std::string& composite : enumerateClass(broker, mi, ns, "QEL_CompositeExtent")) {
    if (textOf(composite, "DeviceID") != pool) continue;
    line += "; composite extent of " + std::to_string(numberAfter(composite, "NumberOfBlocks:uint64=")) + " blocks" +
            (composite.find("IsBasedOnUnderlyingRedundancy:boolean=true") != std::string::npos ? ", redundant" : "");
  }
  for (const std::string& set : enumerateClass(broker, mi, ns, "QEL_DedicatedStorageRedundancySet")) {
    if (textOf(set, "InstanceID") != "RedundancySet_" + pool) continue;
    line += numberAfter(set, "RedundancyStatus:uint16=") == 2 ? "; its dedicated spare is ready"
                                                               : "; no dedicated spare ready";
  }
  return line;
}

}  // namespace demo
