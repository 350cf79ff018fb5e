// The cache of a simulated controller: CT 111 takes a container's cache
// settings (a 28-byte payload: container, read word, write word) and keeps
// them in the container and its member partitions (bytes 137 and 136);
// CT 112 reports the global cache statistics, as many bytes as asked, with a
// 92-byte record per container number from byte 80 on whose words at 8, 16
// and 20 are the container's buffer word and its read and write modes;
// CT 132 discards the buffers of the container in p0.

#include "sim/machine/SimController.h"

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kCacheSet = 264;
constexpr uint32_t kSizeMask = 0x7FFFFFFFu;
constexpr size_t kFirstRecord = 80, kRecordSize = 92, kBufferWord = 8, kReadMode = 16, kWriteMode = 20;
constexpr size_t kCacheSetSize = 28;
constexpr size_t kPartitionWriteCache = 136, kPartitionReadCache = 137;

void putWord(std::vector<uint8_t>& data, size_t at, uint32_t value) {
  if (at + 4 <= data.size()) setRecordU32(data.data(), at, value);
}

}  // namespace

void SimController::installCacheCommands() {
  SimContainerEngine& e = engine_;
  e.addHandler(kContainerConfig, 111, [this](const SimCtRequest& request, SimCtReply& reply) {
    reply.r[0] = kFailed;
    if (request.payload.size() < kCacheSetSize) return;
    const uint32_t number = recordU32(request.payload.data(), 0);
    SimContainer* c = containers_.container(number);
    if (c == nullptr || !c->present) return;
    c->readCache = recordU32(request.payload.data(), 4);
    c->writeCache = recordU32(request.payload.data(), 8);
    for (SimPartition& p : spec_.containers.table) {
      if (p.ownerId() == 0 || p.primaryContainer() != number) continue;
      p.bytes[kPartitionReadCache] = static_cast<uint8_t>(c->readCache);
      p.bytes[kPartitionWriteCache] = static_cast<uint8_t>(c->writeCache);
    }
    reply.r[0] = kCacheSet;
  });
  e.addHandler(kContainerConfig, 112, [this](const SimCtRequest& request, SimCtReply& reply) {
    reply.data.assign(request.replySize & kSizeMask, 0);
    for (const SimContainer& c : spec_.containers.containers) {
      if (!c.present || c.offline) continue;
      const size_t record = kFirstRecord + kRecordSize * c.number;
      putWord(reply.data, record + kReadMode, c.readCache);
      putWord(reply.data, record + kWriteMode, c.writeCache);
    }
    for (const auto& [container, word] : spec_.containers.cacheBuffers) {
      putWord(reply.data, kFirstRecord + kRecordSize * container + kBufferWord, word);
    }
    reply.r[0] = kSuccess;
  });
  e.addHandler(kContainerConfig, 132, [this](const SimCtRequest& request, SimCtReply& reply) {
    spec_.containers.cacheBuffers.erase(request.p[0]);
    reply.r[0] = kSuccess;
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
