#pragma once
// The tiering driver for fuzz targets that answer every request from the
// input: the program's own jov_ioctl takes, per request, a status byte, a
// 16-bit length and that many bytes. In a reply that carries data the bytes
// are repeated over its area after the header (so that short pieces still
// reach the counts at the end of large replies); in any other reply the
// first four give the object id (a created pool's or volume's new id). An
// input used up fails the call. A target includes this header once.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidModel/Implementation/Harnoke/JovIoctl.h"
#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"

namespace tieringreplies {

inline const uint8_t* g_data = nullptr;
inline size_t g_size = 0;
inline size_t g_at = 0;

// The replies of the next requests.
inline void answerFrom(const uint8_t* data, size_t size) {
  g_data = data;
  g_size = size;
  g_at = 0;
}

// The size of a reply that carries data; 0 for a status-only reply.
inline size_t dataReplySize(uint32_t code) {
  using namespace STORLIB_NS;
  switch (code) {
    case JOV_IOCTL_GET_INFO: return jovinfo::kSize;
    case JOV_IOCTL_GET_DEVICES: return jovdevices::kSize;
    case JOV_IOCTL_GET_TIERS: return jovtiers::kSize;
    case JOV_IOCTL_GET_VDS: return jovvds::kSize;
    case JOV_IOCTL_VD_STATS: return jovstats::kSize;
    case JOV_IOCTL_GET_EVENTS: return jovevents::kSize;
    default: return 0;
  }
}

}  // namespace tieringreplies

extern "C" short jov_ioctl(void* request) {
  using namespace STORLIB_NS;
  using namespace tieringreplies;
  if (g_size - g_at < 3) return -1;
  uint8_t* bytes = static_cast<uint8_t*>(request);
  const uint8_t status = g_data[g_at];
  const size_t length = std::min<size_t>(g_data[g_at + 1] | g_data[g_at + 2] << 8, g_size - g_at - 3);
  const uint8_t* piece = g_data + g_at + 3;
  g_at += 3 + length;
  const size_t size = dataReplySize(recordU32(bytes, jovheader::kCode));
  if (size > jovheader::kSize) {
    memset(bytes + jovheader::kSize, 0, size - jovheader::kSize);
    for (size_t at = jovheader::kSize; length > 0 && at < size; at += length) {
      memcpy(bytes + at, piece, std::min(length, size - at));
    }
  } else if (length > 0) {
    memcpy(bytes + jovheader::kObjectId, piece, std::min<size_t>(length, 4));
  }
  setRecordU32(bytes, jovheader::kStatus, status);
  return 0;
}
