#pragma once
// A container command sent to the simulated controller as a raw FIB, below
// the library: the words and payload exactly as the caller gives them.

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezFib.h"
#include "sim/ControllerSimulator.h"

namespace transporttest {

struct RawContainerCommand {
  static constexpr uint16_t kWholeArea = 2016;  // Size of a 2048-byte FIB's whole data area

  uint32_t code = 0;
  uint32_t words[3] = {0, 0, 0};
  std::vector<uint8_t> payload;
  uint16_t sizeWord = kWholeArea;  // the whole data area, or the payload form

  // Sends it in a 2048-byte FIB on an open channel; answers result word 0.
  uint32_t send(STORLIB_NS::rezsim::ControllerSimulator& sim, int fd) const {
    using namespace STORLIB_NS;
    _FIB fib;
    memset(fib.bytes, 0, sizeof fib.bytes);
    setFibStateFlags(fib.bytes, FIB_STATE_FLAGS_SEND);
    setFibCommand(fib.bytes, 500);
    setFibStructType(fib.bytes, FIB_STRUCT_TYPE_FIB);
    setFibSize(fib.bytes, sizeWord);
    setFibFibSize(fib.bytes, 2048);
    setRecordU32(fib.bytes, 32, 2);
    setRecordU32(fib.bytes, 36, code);
    for (size_t i = 0; i < 3; ++i) setRecordU32(fib.bytes, 40 + 4 * i, words[i]);
    setRecordU32(fib.bytes, 52, 0xFFFFFFFFu);
    if (!payload.empty()) memcpy(fib.bytes + 64, payload.data(), std::min<size_t>(payload.size(), 1984));
    EXPECT_EQ(0, sim.ioctl(fd, REZCTL_SEND_LARGE_FIB, &fib));
    return recordU32(fib.bytes, 40);
  }

  // One command of up to three words and a payload, sent at once.
  static uint32_t sendWords(STORLIB_NS::rezsim::ControllerSimulator& sim, int fd, uint32_t code, uint32_t w0,
                            uint32_t w1 = 0, uint32_t w2 = 0, std::vector<uint8_t> payload = {}) {
    RawContainerCommand command;
    command.code = code;
    command.words[0] = w0;
    command.words[1] = w1;
    command.words[2] = w2;
    command.payload = std::move(payload);
    return command.send(sim, fd);
  }
};

}  // namespace transporttest
