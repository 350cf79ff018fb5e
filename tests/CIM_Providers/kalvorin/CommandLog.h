#pragma once
// The commands the simulated controllers received, as a test reads them
// while the provider runs: its monitor's reads add to the log all the time,
// so the log is copied under the simulator's lock.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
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

// What a command asks of the controller, whatever object it names.
using CommandKind = std::tuple<uint16_t, uint8_t, uint32_t, uint32_t>;
inline CommandKind kindOf(const qel::rezsim::SimFibRecord& record) {
  return {record.command, record.structType, record.vmClass, record.ctCode};
}

// The kinds of command received so far.
inline std::set<CommandKind> kindsReceived(qel::rezsim::ControllerSimulator& simulator) {
  std::set<CommandKind> seen;
  for (const auto& record : commandsFrom(simulator, 0)) seen.insert(kindOf(record));
  return seen;
}

// The commands from record `first` on of a kind `known` lacks, one line
// each; empty when there are none.
inline std::string commandsBeyond(qel::rezsim::ControllerSimulator& simulator, size_t first,
                                  const std::set<CommandKind>& known) {
  std::string out;
  for (const auto& record : commandsFrom(simulator, first)) {
    if (known.count(kindOf(record)) != 0) continue;
    out += " command " + std::to_string(record.command) + " ct " + std::to_string(record.ctCode) + " on " +
           std::to_string(record.controller);
  }
  return out;
}

}  // namespace kalvorintest
