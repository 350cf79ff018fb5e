#pragma once
// A simulated machine of the benchmark kind under a scratch root of the
// storage library's own seams, for the RAID monitor's benchmark (whose own
// code runs in the framework's seams).

#include <cstdint>
#include <memory>

#include "RaidModel/Implementation/Qel/System/QelLib.h"

namespace benchsupport {

class MonitorMachine {
 public:
  MonitorMachine(uint32_t controllers, uint32_t drives);
  ~MonitorMachine();
  MonitorMachine(const MonitorMachine&) = delete;
  MonitorMachine& operator=(const MonitorMachine&) = delete;

  uint64_t fibs() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace benchsupport
