// The tiering driver's replies read through the reply readers. The first input
// byte picks the reply; the rest fills an exactly sized reply buffer (the tail
// stays zero), so a read past the buffer is seen, whatever the counts say.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <memory>

#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/JovStorEvent.h"
#include "fuzz/TieringFuzzGlobals.h"

using namespace STORLIB_NS;

namespace {

template <typename Buffer>
std::unique_ptr<Buffer> replyFrom(const uint8_t* data, size_t size) {
  auto buffer = std::make_unique<Buffer>();
  memset(buffer.get(), 0, sizeof(Buffer));
  memcpy(buffer->bytes, data, std::min(size, sizeof(Buffer)));
  return buffer;
}

// Touches every byte of a text, so a text read past its field is seen.
size_t weigh(const std::string& text) {
  size_t sum = 0;
  for (unsigned char c : text) sum += c;
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* bytes = data + 1;
  size_t length = size - 1;
  volatile size_t sink = 0;
  switch (data[0] % 6) {
    case 0: {
      auto reply = replyFrom<_JOV_IOCTL_INFO_BUFFER>(bytes, length);
      sink = sink + weigh(readJovDaemonInfo(*reply).productName) + jovReplyStatus(reply.get());
      break;
    }
    case 1: {
      auto reply = replyFrom<_JOV_IOCTL_DEVICES_BUFFER>(bytes, length);
      for (unsigned i = 0; i <= jovDeviceCount(*reply); ++i) {
        JovLogicalDeviceRecord d = readJovLogicalDevice(*reply, i);
        sink = sink + weigh(d.name) + weigh(d.serial) + weigh(d.wwid) + weigh(d.vendor) + weigh(d.model);
      }
      break;
    }
    case 2: {
      auto reply = replyFrom<_JOV_IOCTL_TIERS_BUFFER>(bytes, length);
      for (unsigned i = 0; i <= jovPoolCount(*reply); ++i) {
        JovPoolRecord pool = readJovPool(*reply, i);
        sink = sink + weigh(pool.name) + weigh(pool.description);
        for (const JovPoolMemberRecord& m : pool.members) sink = sink + weigh(m.serial);
      }
      break;
    }
    case 3: {
      auto reply = replyFrom<_JOV_IOCTL_VDS_BUFFER>(bytes, length);
      for (unsigned i = 0; i <= jovVolumeCount(*reply); ++i) {
        JovVolumeRecord volume = readJovVolume(*reply, i);
        sink = sink + weigh(volume.name) + weigh(volume.description) + volume.members.size();
      }
      break;
    }
    case 4: {
      auto reply = replyFrom<_JOV_IOCTL_VD_USER_STAT_BUFFER>(bytes, length);
      sink = sink + readJovUserStat(*reply).rsv2[6];
      break;
    }
    case 5: {
      auto reply = replyFrom<_JOV_IOCTL_EVENTS_BUF>(bytes, length);
      for (unsigned i = 0; i <= jovEventCount(*reply); ++i) {
        JovEventRecord record = readJovEvent(*reply, i);
        // The record as callers get it: its text must end inside the event.
        StorEvent event = storEventOf(record);
        sink = sink + weigh(record.text) + strlen(event.description);
      }
      break;
    }
  }
  return 0;
}
