// The cache of a simulated controller: CT 112 reports the global cache
// statistics, as many bytes as asked, with a 92-byte record per container
// number from byte 80 on whose word at 8 is the container's buffer word;
// CT 132 discards the buffers of the container in p0.

#include "sim/SimController.h"

#include "rezapi/ByteRecord.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kContainerConfig = 2;
constexpr uint32_t kSuccess = 218;
constexpr uint32_t kSizeMask = 0x7FFFFFFFu;
constexpr size_t kFirstRecord = 80, kRecordSize = 92, kBufferWord = 8;

}  // namespace

void SimController::installCacheCommands() {
  SimContainerEngine& e = engine_;
  e.addHandler(kContainerConfig, 112, [this](const SimCtRequest& request, SimCtReply& reply) {
    reply.data.assign(request.replySize & kSizeMask, 0);
    for (const auto& [container, word] : spec_.containers.cacheBuffers) {
      const size_t at = kFirstRecord + kRecordSize * container + kBufferWord;
      if (at + 4 <= reply.data.size()) setRecordU32(reply.data.data(), at, word);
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
