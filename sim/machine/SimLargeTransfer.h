#pragma once
// The simulated firmware's side of large transfers (FIB 907): pieces are
// checked (kind, sequence, transfer context, CRC-32 of the piece) and
// gathered; the last piece is answered with status 6 and the reply data, a
// bad piece with status 5.

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <map>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimLargeTransfer {
 public:
  // Answers a completed request of one sub-command: fills the reply, or
  // returns false to refuse the transfer.
  using Handler = std::function<bool(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply)>;

  void answer(unsigned char* fib);
  void addHandler(uint32_t subCommand, Handler handler) { handlers_[subCommand] = std::move(handler); }

  // The CRC the firmware expects: reflected 0xEDB88320, register from 0, no
  // final inversion (bitwise, independent of the library's table).
  static uint32_t crc32(const uint8_t* data, size_t length);

  std::vector<uint8_t> replyData;      // copied after the last piece
  std::vector<uint8_t> lastPayload;    // the last completed transfer
  uint32_t lastSubCommand = 0;
  uint32_t piecesReceived = 0;
  uint32_t refusals = 0;
  bool answerCompleteEarly = false;    // answer 6 to the first piece already
  int corruptPiece = -1;               // this sequence number arrives with a flipped bit

 private:
  std::map<uint32_t, Handler> handlers_;
  std::vector<uint8_t> gathered_;
  uint32_t context_ = 0;
  uint32_t nextContext_ = 0x900;
  uint16_t expectedSequence_ = 0;
};

}  // namespace rezsim
STOR_NAMESPACE_END
