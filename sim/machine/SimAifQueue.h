#pragma once
// The driver's AIF queues of one controller: one queue per registered
// receiver (REZCTL_OPEN_GET_ADAPTER_FIB), fetched without blocking
// (REZCTL_GET_NEXT_ADAPTER_FIB: EAGAIN when empty, EINVAL for an unknown
// registration) and unregistered by REZCTL_CLOSE_GET_ADAPTER_FIB. Tests
// inject AIFs, which every registration receives.

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <map>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimAifQueue {
 public:
  static constexpr size_t kAifSize = 512;

  // Answers one of the three AIF ioctls: 0, or the errno to fail with.
  int ioctl(unsigned long request, void* arg);

  // Queues a 512-byte AIF (header and data) for every registration.
  void inject(const std::vector<uint8_t>& aif);
  // Builds and queues an AIF: command word, Size, and body bytes from data
  // offset 8.
  void injectCommand(uint32_t command, uint16_t size, const std::vector<uint8_t>& body);
  // Makes the driver forget every registration (fetches then fail with EINVAL).
  void forgetAll() { queues_.clear(); }

  size_t registrations() const { return queues_.size(); }
  uint32_t opened() const { return opened_; }
  uint32_t closed() const { return closed_; }
  size_t delivered() const { return delivered_; }

 private:
  std::map<uint32_t, std::deque<std::vector<uint8_t>>> queues_;
  uint32_t next_ = 1;
  uint32_t opened_ = 0;
  uint32_t closed_ = 0;
  size_t delivered_ = 0;
};

}  // namespace rezsim
STOR_NAMESPACE_END
