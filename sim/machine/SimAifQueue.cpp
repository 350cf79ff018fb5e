/*
 * Keeps a separate queue of fixed-size blocks for each registration. Opening hands out a handle,
 * injecting copies a block into every open queue, fetching takes the oldest block of one queue,
 * and closing drops the queue with whatever is unread. A block injected before a receiver
 * registers does not reach it.
 */
#include "sim/machine/SimAifQueue.h"

#include <errno.h>
#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

int SimAifQueue::ioctl(unsigned long request, void* arg) {
  switch (request) {
    case REZCTL_OPEN_GET_ADAPTER_FIB: {
      if (arg == nullptr) return EFAULT;
      uint32_t handle = next_++;
      // The lookup itself creates the empty queue that marks the handle as registered.
      queues_[handle];
      ++opened_;
      setRecordU32(arg, 0, handle);
      return 0;
    }
    case REZCTL_GET_NEXT_ADAPTER_FIB: {
      if (arg == nullptr) return EFAULT;
      auto it = queues_.find(recordU32(arg, 0));
      if (it == queues_.end()) return EINVAL;
      if (it->second.empty()) return EAGAIN;
      auto* buffer = reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(recordU64(arg, 8)));
      // Checked before the block is removed, so a fetch without a buffer loses nothing.
      if (buffer == nullptr) return EFAULT;
      memcpy(buffer, it->second.front().data(), kAifSize);
      it->second.pop_front();
      ++delivered_;
      return 0;
    }
    case REZCTL_CLOSE_GET_ADAPTER_FIB: {
      // Here the argument is the handle itself, not a pointer to a record.
      auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg));
      if (queues_.erase(handle) == 0) return EINVAL;
      ++closed_;
      return 0;
    }
    default:
      return ENOTTY;
  }
}

void SimAifQueue::inject(const std::vector<uint8_t>& aif) {
  // Fetching copies kAifSize bytes unchecked, so each queued block must have that length.
  std::vector<uint8_t> block(kAifSize, 0);
  memcpy(block.data(), aif.data(), aif.size() < kAifSize ? aif.size() : kAifSize);
  for (auto& queue : queues_) queue.second.push_back(block);
}

void SimAifQueue::injectCommand(uint32_t command, uint16_t size, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> aif(kAifSize, 0);
  setRecordU16(aif.data(), FIB_OFFSET_COMMAND, 0);
  setRecordU16(aif.data(), FIB_OFFSET_SIZE, size);
  setRecordU32(aif.data(), FIB_HEADER_SIZE, command);
  // The word at data offset 4 stays zero, and a longer body is cut.
  const size_t room = kAifSize - FIB_HEADER_SIZE - 8;
  if (!body.empty()) memcpy(aif.data() + FIB_HEADER_SIZE + 8, body.data(), body.size() < room ? body.size() : room);
  inject(aif);
}

}  // namespace rezsim
STOR_NAMESPACE_END
