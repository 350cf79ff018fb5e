// The history logs' container sub-commands. Entries and chunks answer 150;
// an entry past the log answers 151, as the firmware does for a log it has
// not got.

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

// Answers the container sub-commands that give the size and content of the history logs. The
// handlers read the controller's spec at each call, and adapter option bit 16 decides whether 189
// and 57 serve the legacy entries or the newer text. The newer text and the archive both go out
// through answerChunk, and a reader goes on by sending back the position it returned.
STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kFound = 150;
constexpr uint32_t kHistoryNotFound = 151;
constexpr uint32_t kStorageQuestion = 398;
constexpr uint32_t kNewerLog = 1u << 16;
constexpr size_t kLegacyEntry = 101;

// A chunk of text at the position: r1 the next position, r2 the bytes sent.
void answerChunk(const std::string& text, const SimCtRequest& request, SimCtReply& reply) {
  const uint32_t position = request.p[1];
  const uint32_t length = std::min(request.p[2], kHistoryChunk);
  reply.r[0] = kFound;
  // At or past the end n is 0, and the clamped position below keeps the iterators inside the text.
  // With 1000 characters, position 900 and 200 asked for, 100 are sent and the next position is
  // 1000; asking there sends none.
  const size_t n = position < text.size() ? std::min<size_t>(length, text.size() - position) : 0;
  reply.data.assign(text.begin() + static_cast<long>(std::min<size_t>(position, text.size())),
                    text.begin() + static_cast<long>(std::min<size_t>(position, text.size()) + n));
  reply.r[1] = position + static_cast<uint32_t>(n);
  reply.r[2] = static_cast<uint32_t>(n);
}

}  // namespace

void SimController::installHistoryLogs() {
  SimContainerEngine& e = engine_;
  e.addHandler(kContainerConfig, 189, [this](const SimCtRequest&, SimCtReply& reply) {
    const SimHistoryLog& log = spec_.firmware.history;
    if ((spec_.identity.adapterOptions & kNewerLog) != 0) {
      reply.r[0] = static_cast<uint32_t>(log.text.size());
      return;
    }
    reply.r[0] = static_cast<uint32_t>(log.entries.size());
    reply.r[1] = log.start;
  });
  e.addHandler(kContainerConfig, 57, [this](const SimCtRequest& request, SimCtReply& reply) {
    const SimHistoryLog& log = spec_.firmware.history;
    if ((spec_.identity.adapterOptions & kNewerLog) != 0) {
      // The number 151 has two uses here: as the first word of a request it asks for a read, and
      // as the first word of a reply it means not found.
      if (request.p[0] != kHistoryNotFound) {
        reply.r[0] = kHistoryNotFound;
        return;
      }
      answerChunk(log.text, request, reply);
      return;
    }
    if (request.p[0] >= log.entries.size()) {
      reply.r[0] = kHistoryNotFound;
      return;
    }
    const std::string& entry = log.entries[request.p[0]];
    reply.r[0] = kFound;
    // The buffer is one byte longer than the longest copy, so even a 100-character entry ends in a
    // zero byte.
    reply.data.assign(kLegacyEntry, 0);
    std::copy_n(entry.begin(), std::min(entry.size(), kLegacyEntry - 1), reply.data.begin());
  });
  e.addHandler(kContainerConfig, 231, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = static_cast<uint32_t>(spec_.firmware.history.archive.size());
  });
  e.addHandler(kContainerConfig, 232, [this](const SimCtRequest& request, SimCtReply& reply) {
    const SimHistoryLog& log = spec_.firmware.history;
    if (request.p[0] == kStorageQuestion) {
      reply.r[0] = kFound;
      reply.r[1] = log.storage;
      return;
    }
    if (request.p[0] != kHistoryNotFound) {
      reply.r[0] = kHistoryNotFound;
      return;
    }
    answerChunk(log.archive, request, reply);
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
