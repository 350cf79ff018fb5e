#pragma once
// A simulated controller whose FIB replies a fuzz input corrupts: the
// simulator answers every request as a controller would, then the next input
// entry is written over the reply. An entry is a length byte n, a position
// byte p and n bytes, written from FIB offset 32 + 4p (the transport status
// on) within the FIB; n = 0 leaves a reply as it is, and so does an input
// used up. Other requests (device nodes, /proc, /sys) stay the simulator's.
//
// Until arm() the replies are left alone, so that a target can open the
// controller cleanly and aim the input at what follows.

#include <string.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezFib.h"
#include "sim/ControllerSimulator.h"

namespace STORLIB_NS {

class HostileSimulator : public rezsim::ControllerSimulator {
 public:
  HostileSimulator(const rezsim::SimScenario& scenario, const uint8_t* data, size_t size)
      : ControllerSimulator(scenario), data_(data), size_(size) {}

  void arm() { armed_ = true; }

  int ioctl(int fd, unsigned long request, void* arg) override {
    const int result = ControllerSimulator::ioctl(fd, request, arg);
    const bool fib = request == REZCTL_SENDFIB || request == REZCTL_SEND_LARGE_FIB;
    if (result != 0 || !fib || !armed_ || size_ - at_ < 2) return result;
    const size_t fibSize = request == REZCTL_SENDFIB ? FIB_SMALL_SIZE : FIB_LARGE_SIZE;
    const size_t length = data_[at_];
    const size_t position = 32 + 4 * static_cast<size_t>(data_[at_ + 1]);
    at_ += 2;
    const size_t n = std::min(length, size_ - at_);
    if (position < fibSize) memcpy(static_cast<unsigned char*>(arg) + position, data_ + at_, std::min(n, fibSize - position));
    at_ += n;
    return result;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool armed_ = false;
};

}  // namespace STORLIB_NS
