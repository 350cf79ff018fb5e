#pragma once
// Faults the simulator injects into the next requests of a kind: an ioctl
// that fails with an errno, a container command answered with a transport
// status or a wrong echo, a reply cut short.

#include <stdint.h>

#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimFault {
  enum class Kind { Errno, TransportStatus, EchoMismatch, ShortReply };
  Kind kind = Kind::Errno;
  unsigned long request = 0;  // ioctl request; 0: any
  int fibCommand = -1;        // FIB command; -1: any
  int ctCode = -1;            // container sub-command; -1: any
  uint32_t value = 0;         // errno, transport status, or kept data bytes
  int remaining = 1;          // requests still to hit; -1: every one
};

class SimFaults {
 public:
  void add(const SimFault& fault) { faults_.push_back(fault); }
  void clear() { faults_.clear(); }
  // Takes (and counts down) the first fault of the kind that matches.
  bool take(SimFault::Kind kind, unsigned long request, int fibCommand, int ctCode, uint32_t& value);

 private:
  std::vector<SimFault> faults_;
};

}  // namespace rezsim
STOR_NAMESPACE_END
