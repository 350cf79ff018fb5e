#pragma once
// The full simulated controller with a small container layout on four
// drives, opened read-write, and a print callback that collects the dump's
// pieces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rezapi/exports/diagnostic/RezDiagnostic.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "tests/rezapi/ContainerFixture.h"

namespace diagnostictest {

using namespace adaptertest;

struct Printed {
  uint32_t length = 0;  // the word the dumps may store each piece's length in
  std::vector<std::string> pieces;
  std::vector<uint32_t> lengths;
  std::string text() const {
    std::string all;
    for (const std::string& p : pieces) all += p;
    return all;
  }
};

inline void collect(const char* text, void* context) {
  auto* printed = reinterpret_cast<Printed*>(context);
  printed->pieces.emplace_back(text, printed->length != 0 ? printed->length : strlen(text));
  printed->lengths.push_back(printed->length);
  printed->length = 0;
}

class DiagnosticTest : public ContainerTest {
 protected:
  static constexpr uint64_t kGb = 2097152;  // sectors

  void SetUp() override {
    SimControllerSpec& spec = sim_.controller(0).spec();
    spec.firmware.containerCount = 128;
    SimContainerSetup& s = spec.containers;
    s.slices.clear();
    for (uint32_t i = 0; i < 4; ++i) {
      SimSlice slice;
      slice.slice = i;
      slice.size = 8 * kGb;
      s.slices.push_back(slice);
    }
  }

  unsigned int dump(unsigned int type, unsigned int flags, Printed& printed) {
    return RezDiagnostic(handle_, type, &flags, collect, &printed);
  }
  SimPartition member(uint32_t slice, uint64_t start, uint64_t count, uint32_t type, uint16_t container,
                      uint16_t members, uint16_t index) const {
    SimPartition p = partition(slice, start, count);
    p.primary(type, container, members, index);
    // Created 14 Mar 2024 13:45:50: month 3, day 14, hour 13, minute 45, second 50.
    p.created(124, 3u | (14u << 4) | (13u << 10) | (45u << 16) | (50u << 22), 0x00010002u, 0xABCD1234u);
    p.u16(82, 7).u8(84, 1);
    return p;
  }
};

}  // namespace diagnostictest
