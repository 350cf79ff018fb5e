#pragma once
// The commands the simulated controllers received, as a test reads them
// while the provider runs: its monitor's reads add to the log all the time,
// so the log is copied under the simulator's lock.

#include <cstddef>
#include <vector>

#include "sim/ControllerSimulator.h"

namespace kalvorintest {

// The commands received from record `first` on.
inline std::vector<qel::rezsim::SimFibRecord> commandsFrom(qel::rezsim::ControllerSimulator& simulator, size_t first) {
  std::vector<qel::rezsim::SimFibRecord> out;
  simulator.locked([&] {
    const std::vector<qel::rezsim::SimFibRecord>& log = simulator.fibLog();
    if (first < log.size()) out.assign(log.begin() + static_cast<std::ptrdiff_t>(first), log.end());
  });
  return out;
}

}  // namespace kalvorintest
