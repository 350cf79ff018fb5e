/*
 * Checks and gathers the pieces of a transfer and writes each answer over the piece itself. A
 * piece passes the kind and context, sequence and total, and CRC checks before its bytes join
 * gathered_; the last one runs the handler of its sub-command and takes the reply back. gathered_,
 * context_ and expectedSequence_ carry over between calls, so there is one transfer at a time, and
 * a refusal drops the gathered bytes.
 */
#include "sim/machine/SimLargeTransfer.h"

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {
constexpr size_t kSub = 32, kKind = 36, kSequence = 38, kTotal = 40, kContext = 44, kCrc = 48, kPiece = 52;
constexpr size_t kPieceRoom = 1996;
constexpr uint32_t kTransferRefused = 5, kComplete = 6;
}  // namespace

uint32_t SimLargeTransfer::crc32(const uint8_t* data, size_t length) {
  uint32_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

void SimLargeTransfer::answer(unsigned char* fib) {
  ++piecesReceived;
  uint32_t sub = recordU32(fib, kSub);
  uint16_t kind = recordU16(fib, kKind);
  uint16_t sequence = recordU16(fib, kSequence);
  uint32_t total = recordU32(fib, kTotal);
  uint32_t context = recordU32(fib, kContext);
  uint32_t crc = recordU32(fib, kCrc);

  auto refuse = [&] {
    ++refusals;
    gathered_.clear();
    setRecordU32(fib, kSub, kTransferRefused);
  };
  if (kind == 1) {
    gathered_.clear();
    context_ = nextContext_++;
    expectedSequence_ = 0;
    if (context != 0) return refuse();
  } else if (kind != 2 || context != context_) {
    return refuse();
  }
  if (sequence != expectedSequence_ || total == 0 || gathered_.size() >= total) return refuse();
  // The last piece holds only the rest: a total of 2000 bytes comes as 1996 and then 4, and the
  // CRC covers just those 4.
  size_t size = std::min<size_t>(kPieceRoom, total - gathered_.size());
  if (corruptPiece == sequence) {
    fib[kPiece] ^= 0x01;
    corruptPiece = -1;
  }
  if (crc32(fib + kPiece, size) != crc) return refuse();
  gathered_.insert(gathered_.end(), fib + kPiece, fib + kPiece + size);
  ++expectedSequence_;

  setRecordU32(fib, kKind, context_);
  bool done = gathered_.size() >= total;
  if (!done && !answerCompleteEarly) {
    setRecordU32(fib, kSub, 0);
    return;
  }
  // An early completion skips the handler and sends whatever replyData holds; a handler's reply
  // replaces replyData and stays there for later transfers.
  auto handler = done ? handlers_.find(sub) : handlers_.end();
  if (handler != handlers_.end()) {
    std::vector<uint8_t> reply;
    if (!handler->second(gathered_, reply)) return refuse();
    replyData = reply;
  }
  setRecordU32(fib, kSub, kComplete);
  memset(fib + kPiece, 0, kPieceRoom);
  if (!replyData.empty()) memcpy(fib + kPiece, replyData.data(), std::min(replyData.size(), kPieceRoom));
  if (done) {
    lastPayload = gathered_;
    lastSubCommand = sub;
    gathered_.clear();
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
