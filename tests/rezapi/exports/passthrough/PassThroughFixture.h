#pragma once
// The full simulated controller with large transfers, its drives answering
// as SCSI targets (drive 2 a serial ATA drive with a SMART table, drive 0
// also reachable through a SCSI generic node), opened read-only and
// read-write.

#include <gtest/gtest.h>

#include <vector>

#include "rezapi/exports/passthrough/RezPassThrough.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "tests/rezapi/AdapterFixture.h"

namespace passthroughtest {

using namespace adaptertest;

constexpr uint32_t kFeatureLargeTransfer = 1u << 17;

inline SimScenario passThroughScenario() {
  SimScenario scenario;
  scenario.controllers.push_back(SimScenario::fullController());
  SimControllerSpec& c = scenario.controllers.back();
  c.identity.supplementFeatures |= kFeatureLargeTransfer;
  for (SimDrive& d : c.drives) d.model.enabled = true;
  c.drives[2].model.sata = true;
  for (size_t i = 0; i < 512; ++i) c.drives[2].model.smartTable[i] = static_cast<uint8_t>(i * 7 + 1);
  c.drives.push_back(c.drives[0]);  // the same drive through its generic node, on lun 1
  c.drives.back().lun = 1;
  c.drives.back().sgIndex = 0;
  return scenario;
}

class PassThroughTest : public AdapterTest {
 protected:
  PassThroughTest() : AdapterTest(passThroughScenario()) {}
  void SetUp() override {
    ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &ro_));
    ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_WRITE, &rw_));
  }
  void TearDown() override {
    for (void* h : {ro_, rw_}) {
      if (h != nullptr) {
        EXPECT_EQ(1u, RezCloseAdapter(h));
      }
    }
  }
  SimDrive& drive(size_t i) { return sim_.controller(0).spec().drives[i]; }
  REZ_STORAGE_DEVICE device(size_t i) {
    REZ_STORAGE_DEVICE d{};
    d.word[REZ_DEVICE_BUS] = drive(i).bus;
    d.word[REZ_DEVICE_TARGET] = drive(i).target;
    d.word[REZ_DEVICE_LUN] = drive(i).lun;
    d.word[REZ_DEVICE_SERIAL] = context(ro_)->generalInfo.serialNumber(0);
    return d;
  }

  void* ro_ = nullptr;
  void* rw_ = nullptr;
};

}  // namespace passthroughtest
