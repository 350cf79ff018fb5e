// A fuzz driver that answers every FIB from the input: each answer is a 16-bit
// length, then that many bytes written over the FIB from its transport status
// on. Other ioctls fail, and so does a FIB once the input is used up.

#pragma once

#include <string.h>

#include <algorithm>
#include <cstdint>

#include "fuzz/FailingOsDriver.h"
#include "rezapi/vocabulary/KernelDriver.h"

namespace STORLIB_NS {

class FibReplyDriver : public FailingOsDriver {
 public:
  // With keepSentCode the reply area is cleared first and the command word at
  // FIB offset 36 keeps what was sent, so replies always match their request.
  FibReplyDriver(const uint8_t* data, size_t size, bool keepSentCode = false)
      : data_(data), size_(size), keepSentCode_(keepSentCode) {}

  int ioctl(int, unsigned long request, void* arg) override {
    if (request != REZCTL_SENDFIB && request != REZCTL_SEND_LARGE_FIB) return fail(ENOTTY);
    if (size_ - offset_ < 2) return fail(EIO);
    auto* fib = static_cast<unsigned char*>(arg);
    const size_t room = (request == REZCTL_SENDFIB ? 512 : 2048) - 32;
    uint32_t sentCode;
    memcpy(&sentCode, fib + 36, 4);
    const size_t length = data_[offset_] | (static_cast<size_t>(data_[offset_ + 1]) << 8);
    offset_ += 2;
    const size_t n = std::min({room, length, size_ - offset_});
    if (keepSentCode_) memset(fib + 32, 0, room);
    memcpy(fib + 32, data_ + offset_, n);
    offset_ += n;
    if (keepSentCode_) memcpy(fib + 36, &sentCode, 4);
    return 0;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
  bool keepSentCode_;
};

}  // namespace STORLIB_NS
