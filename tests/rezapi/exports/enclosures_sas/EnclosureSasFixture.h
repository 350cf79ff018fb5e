#pragma once
// Both simulated controllers with two enclosures (an attached SES-2 one with
// four slots, a SAF-TE one that is not a device of its own), two expanders
// and four controller PHYs; the first controller opened read-write and
// read-only.

#include <gtest/gtest.h>

#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "tests/rezapi/AdapterFixture.h"

namespace enclosuretest {

using namespace adaptertest;

constexpr uint32_t kGenericSmp = 1u << 23;
constexpr uint32_t kSecondOptionsWord = 144;  // supplement byte of the second supported-options word

inline void addHardware(SimControllerSpec& spec) {
  SimEnclosure ses;
  ses.slots = {0x00000000u, 0x00000001u, 0xFFFFFFFFu, 0x00000003u};
  SimEnclosure safte;
  safte.ses2 = false;
  safte.bus = 1;
  safte.target = 6;
  safte.deviceBus = 255;
  safte.slots = {0x01000000u, 0x01000002u};
  spec.firmware.enclosures.list = {ses, safte};

  SimSas& sas = spec.firmware.sas;
  sas.expanders.resize(2);
  sas.expanders[0].id = 0;
  sas.expanders[1].id = 1;
  sas.phys.resize(4);
  for (size_t i = 0; i < sas.phys.size(); ++i) {
    sas.phys[i].entity[0] = 0x10;   // end device, upper nibble
    sas.phys[i].entity[20] = static_cast<uint8_t>(i);
    sas.phys[i].entity[36] = 0x20;  // attached expander
    sas.phys[i].counters = {static_cast<uint32_t>(i + 1), 2, 3, 4};
  }
  sas.addresses[3] = {0x50, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
}

class EnclosureSasTest : public AdapterTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2; ++i) addHardware(spec(i));
    openBoth();
  }
  void TearDown() override { closeBoth(); }

  void openBoth() {
    ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_WRITE, &rw_));
    ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &ro_));
    sim_.clearFibLog();
  }
  void closeBoth() {
    if (ro_ != nullptr) {
      EXPECT_EQ(1u, RezCloseAdapter(ro_));
    }
    if (rw_ != nullptr) {
      EXPECT_EQ(1u, RezCloseAdapter(rw_));
    }
    ro_ = rw_ = nullptr;
  }
  // Opens again so that a changed option word is read.
  void setGenericSmp(bool on) {
    closeBoth();
    uint32_t& word = spec(0).firmware.supplementWords[kSecondOptionsWord];
    word = on ? (word | kGenericSmp) : (word & ~kGenericSmp);
    openBoth();
  }

  SimControllerSpec& spec(int controller = 0) { return sim_.controller(controller).spec(); }
  std::vector<const SimFibRecord*> sent(uint16_t command) const {
    std::vector<const SimFibRecord*> found;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == command) found.push_back(&r);
    }
    return found;
  }
  // The enclosure-management requests (FIB 500, VM 12), in order.
  std::vector<const SimFibRecord*> sentEm() const {
    std::vector<const SimFibRecord*> found;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.vmClass == 12) found.push_back(&r);
    }
    return found;
  }
  // FIB 500 requests of one VM class and code, in order.
  std::vector<const SimFibRecord*> sentContainer(uint32_t vmClass, uint32_t code) const {
    std::vector<const SimFibRecord*> found;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.vmClass == vmClass && r.ctCode == code) found.push_back(&r);
    }
    return found;
  }

  void* rw_ = nullptr;
  void* ro_ = nullptr;
};

}  // namespace enclosuretest
