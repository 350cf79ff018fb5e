#pragma once
// The full simulated controller opened read-write and read-only, with UFI
// files written under the test's directory and the 21,495,808-byte buffer
// that the image is assembled in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rezapi/exports/flash/RezFlash.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/flash/RezUfiImage.h"
#include "tests/rezapi/AdapterFixture.h"
#include "tests/rezapi/exports/flash/UfiBuilder.h"

namespace flashtest {

using namespace adaptertest;

class FlashTest : public AdapterTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_WRITE, &rw_));
    ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &ro_));
    buffer_.assign(UFI_IMAGE_BUFFER_SIZE, 0);
  }
  void TearDown() override {
    // Every request kept to the controller's rules.
    EXPECT_EQ(std::vector<std::string>(), sim_.controller(0).refusals());
    EXPECT_EQ(1u, RezCloseAdapter(ro_));
    EXPECT_EQ(1u, RezCloseAdapter(rw_));
  }

  SimFlash& flash() { return sim_.controller(0).spec().firmware.flash; }
  REZ_GENERAL_INFO2& info() { return context(rw_)->generalInfo; }
  void setOption(uint32_t bit, bool on) {
    const uint32_t options = info().supportedOptions();
    info().setU32(GI_SUPPORTED_OPTIONS, on ? (options | bit) : (options & ~bit));
  }
  // Writes the set as one file and reads it into the buffer.
  unsigned int load(const UfiSet& set) {
    writeFile(root_.file("fw01.ufi"), set.assemble());
    return RezCreateUFIfromFile(rw_, root_.file("fw").c_str(), buffer_.data());
  }
  // Writes the set as fw01.ufi and fw02.UFI and reads it into the buffer.
  unsigned int loadTwoParts(const UfiSet& set) {
    const std::vector<std::vector<uint8_t>> parts = set.parts(2);
    writeFile(root_.file("fw01.ufi"), parts[0]);
    writeFile(root_.file("fw02.UFI"), parts[1]);
    return RezCreateUFIfromFile(rw_, root_.file("fw01.ufi").c_str(), buffer_.data());
  }
  std::vector<uint8_t> area(uint32_t readBack) { return flash().areas[readBack]; }
  size_t count(uint32_t command) {
    size_t n = 0;
    for (uint32_t c : flash().commands) n += c == command ? 1 : 0;
    return n;
  }

  void* rw_ = nullptr;
  void* ro_ = nullptr;
  std::vector<unsigned char> buffer_;
};

}  // namespace flashtest
