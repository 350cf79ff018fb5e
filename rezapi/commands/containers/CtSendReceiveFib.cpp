/*
 * Sends one container command and hides from the caller how many packets the answer took. One FIB
 * buffer serves for the request, its reply and every follow-up, so values needed later are read
 * out before the next send. Result word 3 steers the flow: CT_NO_TRANSFER_HANDLE marks a single
 * reply, while another value together with r0 200 or 201 opens a transfer that is paged with
 * CT_CONTINUE_DATA and may need CT_STOP_DATA. The returned status covers the transport and the
 * echo; judging r0 is left to the caller.
 */
#include "rezapi/commands/containers/CtSendReceiveFib.h"

#include <string.h>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

// Where multi-packet data goes: the caller's buffer, every copy bounded by its
// size; nothing is copied without a buffer.
class ReplySink {
 public:
  // A null buffer forces the size to 0, so usable() is 0 and no packet is fetched merely to be
  // dropped.
  ReplySink(void* buffer, unsigned int size) : buffer_(static_cast<unsigned char*>(buffer)), size_(buffer ? size : 0) {}
  // Bytes of a reply of `total` bytes that can land here.
  uint64_t usable(uint32_t total) const { return total < size_ ? total : size_; }
  // With a 100-byte buffer, 16 bytes at offset 96 are cut to 4.
  void put(uint64_t offset, const unsigned char* data, uint64_t length) const {
    if (buffer_ == nullptr || offset >= size_) return;
    uint64_t room = size_ - offset;
    memcpy(buffer_ + offset, data, static_cast<size_t>(length < room ? length : room));
  }

 private:
  unsigned char* buffer_;
  unsigned int size_;
};

unsigned int fail(unsigned int status, int bThrow) {
  if (bThrow != 0) faos_Throw(status, "CT_SendReceiveFIB");
  return status;
}

// Judges the transport status and the echo of a reply (offsets of a FIB).
unsigned int judgeReply(const unsigned char* fib, unsigned int expectedEcho, bool first) {
  uint32_t transport = recordU32(fib, CT_FIB_OFFSET_CLASS);
  if (first && transport == ST_TRANSPORT_689) return REZ_STS_CT_TRANSPORT_10013;
  if (transport != ST_OK) return REZ_STS_CT_BAD_STATUS;
  if (recordU32(fib, CT_FIB_OFFSET_SUBCOMMAND) != expectedEcho) return REZ_STS_CT_BAD_RESPONSE;
  return REZ_STS_SUCCESS;
}

// Builds and sends a continuation or stop request in fib; the judged status.
unsigned int sendFollowUp(REZAPI_CONTEXT* ctx, _FIB* fib, unsigned int subCommand, uint32_t handle,
                          uint32_t packetIndex, uint32_t replySizeWord) {
  const REZ_GENERAL_INFO2& info = ctx->generalInfo;
  unsigned char* f = fib->bytes;
  // Clears the previous reply, whose words and data would otherwise go out with this request.
  memset(f, 0, info.maxFibSize() > FIB_SMALL_SIZE ? FIB_LARGE_SIZE : FIB_SMALL_SIZE);
  setFibCommand(f, FIB_CONTAINER_COMMAND);
  setFibStructType(f, FIB_STRUCT_TYPE_FIB);
  setFibSize(f, static_cast<uint16_t>(info.maxFibDataSize()));
  setRecordU32(f, CT_FIB_OFFSET_CLASS, VM_ContainerConfig);
  setRecordU32(f, CT_FIB_OFFSET_SUBCOMMAND, subCommand);
  setRecordU32(f, CT_FIB_OFFSET_WORD3, handle);
  setRecordU32(f, CT_FIB_OFFSET_PACKET, packetIndex);
  setRecordU32(f, CT_FIB_OFFSET_REPLY_SIZE, replySizeWord);
  RezInternalSendReceiveFib(ctx, fib, 1, info.maxFibSize());
  return judgeReply(f, subCommand, false);
}

void storeWord(unsigned int* target, uint32_t value) {
  if (target != nullptr) *target = value;
}

}  // namespace

unsigned int CT_SendReceiveFIB(REZAPI_CONTEXT* ctx, unsigned int subCommand, unsigned int* word0,
                               unsigned int* word1, unsigned int* word2, const void* payload,
                               unsigned int payloadLength, void* replyBuffer, unsigned int replyBufferSize, int bThrow,
                               unsigned int vmCommand, _CONTAINERREPONSE* givenReply, unsigned int* word3) {
  // Must precede the memcpy into the fixed-size FIB on the stack.
  if (payloadLength > CT_MAX_PAYLOAD) return fail(REZ_STS_CT_BAD_STATUS, bThrow);
  const REZ_GENERAL_INFO2& info = ctx->generalInfo;
  const bool replySizeFlag = (info.supportedOptions2() & SUPPORTED_OPTIONS2_REPLY_SIZE_FLAG) != 0;
  const uint32_t replySizeWord = replyBufferSize | (replySizeFlag ? static_cast<uint32_t>(CT_REPLY_SIZE_DATA_FLAG) : 0u);

  _FIB fib;
  unsigned char* f = fib.bytes;
  memset(f, 0, sizeof fib.bytes);
  unsigned int fibBytes = info.maxFibSize();
  if (givenReply == nullptr) {
    setFibCommand(f, FIB_CONTAINER_COMMAND);
    setFibStructType(f, FIB_STRUCT_TYPE_FIB);
    setRecordU32(f, CT_FIB_OFFSET_CLASS, vmCommand);
    setRecordU32(f, CT_FIB_OFFSET_SUBCOMMAND, subCommand);
    setRecordU32(f, CT_FIB_OFFSET_WORD0, word0 != nullptr ? *word0 : 0);
    setRecordU32(f, CT_FIB_OFFSET_WORD1, word1 != nullptr ? *word1 : 0);
    setRecordU32(f, CT_FIB_OFFSET_WORD2, word2 != nullptr ? *word2 : 0);
    setRecordU32(f, CT_FIB_OFFSET_WORD3, CT_NO_TRANSFER_HANDLE);
    setRecordU32(f, CT_FIB_OFFSET_REPLY_SIZE, replySizeWord);
    if (payload != nullptr && payloadLength != 0) memcpy(f + CT_FIB_OFFSET_PAYLOAD, payload, payloadLength);
    bool large = payloadLength > info.maxCtPayload();
    // A large payload is rounded up to a multiple of 8 before 48 is added: 1001 bytes give 1008 +
    // 48 = 1056.
    setFibSize(f, static_cast<uint16_t>(large ? ((payloadLength + 7) & ~7u) + 48 : info.maxFibDataSize()));
    if (large) fibBytes = FIB_LARGE_SIZE;

    unsigned int status = RezInternalSendReceiveFib(ctx, &fib, 0, fibBytes);
    if (status != REZ_STS_SUCCESS) return fail(status, bThrow);
    status = judgeReply(f, subCommand, true);
    if (status != REZ_STS_SUCCESS) return fail(status, bThrow);
  } else {
    memcpy(f + CT_FIB_OFFSET_CLASS, givenReply->bytes, sizeof givenReply->bytes);
  }
  // Keeps the unsigned subtraction below from wrapping and the room within the FIB buffer.
  if (fibBytes < CT_FIB_OFFSET_PAYLOAD || fibBytes > FIB_LARGE_SIZE) fibBytes = FIB_SMALL_SIZE;
  const unsigned int dataRoom = fibBytes - CT_FIB_OFFSET_PAYLOAD;

  uint32_t r0 = recordU32(f, CT_FIB_OFFSET_WORD0);
  const uint32_t handle = recordU32(f, CT_FIB_OFFSET_WORD3);
  bool single = handle == CT_NO_TRANSFER_HANDLE;

  if (!single && r0 == CT_REPLY_MORE_DONE) {
    // An unsupported command returns success with 226 in word0; the other words and the buffer
    // stay untouched.
    if (recordU32(f, CT_FIB_OFFSET_WORD2) == CT_REPLY_NOT_SUPPORTED) {
      storeWord(word0, CT_REPLY_NOT_SUPPORTED);
      return REZ_STS_SUCCESS;
    }
    // Any other such answer is rewritten to 218 and then handled as a single reply.
    setRecordU32(f, CT_FIB_OFFSET_WORD0, CT_REPLY_SUCCESS);
    single = true;
  }

  if (!single && (r0 == CT_REPLY_MULTI_WITH_DATA || r0 == CT_REPLY_MULTI_NO_DATA)) {
    const uint32_t total = recordU32(f, CT_FIB_OFFSET_WORD1);
    const uint32_t final = recordU32(f, CT_FIB_OFFSET_WORD2);
    const bool withData = r0 == CT_REPLY_MULTI_WITH_DATA;
    const ReplySink sink(replyBuffer, replyBufferSize);
    // A payload limit of 0 falls back to the data room, which keeps that 0 from becoming the
    // divisor s.
    const unsigned int largest = info.maxCtPayload() != 0 && info.maxCtPayload() < dataRoom ? info.maxCtPayload() : dataRoom;

    if (final != CT_REPLY_NOT_SUPPORTED) {
      uint32_t s = largest;
      uint32_t next = 0;
      if (withData) {
        // A packet size of 0 means the largest payload, never one byte.
        uint32_t packet = recordU32(f, CT_FIB_OFFSET_PACKET);
        if (packet != 0) s = packet < dataRoom ? packet : dataRoom;
        sink.put(0, f + CT_FIB_OFFSET_PAYLOAD, total < s ? total : s);
        next = 1;
      }
      // Rounds up in 64 bits, since a total near 4 GiB would wrap in 32. With 1000 bytes in
      // packets of 400 this gives 3; a 500-byte buffer wants only 2, so the transfer is cut short.
      const uint64_t packets = (static_cast<uint64_t>(total) + s - 1) / s;
      // Packets past the caller's buffer would be dropped, and a controller
      // announcing 4 GiB in 1-byte packets would draw four billion requests:
      // fetch only what fits, and end the transfer early with a stop.
      uint64_t wanted = (sink.usable(total) + s - 1) / s;
      // Packet 0 has already arrived with the first reply, so wanted must not fall below it when
      // the buffer is missing or total is 0.
      if (wanted < next) wanted = next;
      const bool cutShort = wanted < packets;
      const uint32_t followWord = replySizeWord | (withData ? static_cast<uint32_t>(CT_REPLY_SIZE_DATA_FLAG) : 0u);
      for (uint64_t i = next; i < wanted; ++i) {
        unsigned int status = sendFollowUp(ctx, &fib, CT_CONTINUE_DATA, handle, static_cast<uint32_t>(i), followWord);
        if (status != REZ_STS_SUCCESS) return fail(status, bThrow);
        uint64_t offset = i * s;
        uint64_t remaining = total - offset;
        sink.put(offset, f + CT_FIB_OFFSET_PAYLOAD, remaining < s ? remaining : s);
      }
      if (withData) {
        // A data transfer fetched to its last packet needs no stop.
        if (cutShort) {
          unsigned int status = sendFollowUp(ctx, &fib, CT_STOP_DATA, handle, 0, replySizeWord);
          if (status != REZ_STS_SUCCESS) return fail(status, bThrow);
        }
        // Taken from the first reply, since follow-ups have overwritten the FIB. word1 and word2
        // keep the caller's values on this path.
        storeWord(word0, final);
        return REZ_STS_SUCCESS;
      }
    }

    // Reached by transfers without data and by those whose final word is 226. Unless the stop
    // answers 198, its reply supplies the result words and data below.
    unsigned int status = sendFollowUp(ctx, &fib, CT_STOP_DATA, handle, 0, replySizeWord);
    if (status != REZ_STS_SUCCESS) return fail(status, bThrow);
    if (recordU32(f, CT_FIB_OFFSET_WORD0) == CT_REPLY_MORE_DONE) {
      storeWord(word0, final);
      return REZ_STS_SUCCESS;
    }
    // The stop reply came in a FIB of this size, even if the first request was sent as a large
    // one.
    fibBytes = info.maxFibSize();
  }

  storeWord(word0, recordU32(f, CT_FIB_OFFSET_WORD0));
  storeWord(word1, recordU32(f, CT_FIB_OFFSET_WORD1));
  storeWord(word2, recordU32(f, CT_FIB_OFFSET_WORD2));
  storeWord(word3, recordU32(f, CT_FIB_OFFSET_WORD3));
  if (replyBuffer != nullptr && replyBufferSize != 0) {
    unsigned int room = fibBytes >= CT_FIB_OFFSET_PAYLOAD && fibBytes <= FIB_LARGE_SIZE ? fibBytes - CT_FIB_OFFSET_PAYLOAD
                                                                                        : dataRoom;
    // Bounded by both sizes; if the buffer is larger than the room, its remaining bytes are not
    // written.
    memcpy(replyBuffer, f + CT_FIB_OFFSET_PAYLOAD, replyBufferSize < room ? replyBufferSize : room);
  }
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
