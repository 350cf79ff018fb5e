#pragma once
// Requests to the devices behind the simulated controller 0 as a program
// sends them below the library: the firmware's enhanced device probe and a
// SCSI command through the driver's raw request.

#include <stdint.h>

#include <vector>

#include "rezapi/commands/devices/ScsiDevice.h"
#include "rezapi/os/driver/FauxScsi.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "tests/support/SimFixture.h"

namespace transporttest {

class SimRawDeviceRequests : public SimTest {
 protected:
  explicit SimRawDeviceRequests(const SimScenario& scenario) : SimTest(scenario) {}
  void SetUp() override { openChannel(true); }

  const SimDrive& driveAt(uint32_t bus, uint32_t target) {
    for (const SimDrive& d : sim_.controller(0).spec().drives) {
      if (d.bus == bus && d.target == target) return d;
    }
    ADD_FAILURE() << "no device at " << bus << ":" << target;
    return sim_.controller(0).spec().drives.front();
  }
  // The enhanced device probe (204 bytes) of the device at the address.
  std::vector<uint8_t> probe(uint32_t bus, uint32_t target) {
    std::vector<uint8_t> reply(204, 0);
    const uint32_t handle = sim_.controller(0).handleOf(driveAt(bus, target));
    EXPECT_EQ(REZ_STS_SUCCESS, SCSI_sendfib(&ctx_, handle, SCSI_ENHANCED_GET_DEVICE_PROBE_INFO, reply.data(),
                                            static_cast<int>(reply.size()), 0));
    return reply;
  }
  // A SCSI command to the device through the driver's raw request; the
  // device's SCSI status and the data it gave.
  struct Answer {
    unsigned int scsiStatus = 0xFF;
    std::vector<uint8_t> data;
  };
  Answer scsi(uint32_t bus, uint32_t target, std::vector<uint8_t> cdb, unsigned int length) {
    REZ_STORAGE_DEVICE device{};
    device.word[REZ_DEVICE_BUS] = bus;
    device.word[REZ_DEVICE_TARGET] = target;
    Answer a;
    a.data.assign(length, 0);
    std::vector<uint8_t> sense(32, 0);
    unsigned int moved = 0, senseLength = 0, requestStatus = 0;
    faos_SendScsiCommand(&ctx_, &device, static_cast<unsigned>(cdb.size()), cdb.data(), &moved, a.data.data(),
                         length, REZ_SCSI_DATA_IN, 1, &senseLength, sense.data(), 32, &a.scsiStatus, &requestStatus);
    a.data.resize(moved);
    return a;
  }
  // The device probe's places of the peripheral byte and the firmware's
  // device type; the MODE SENSE of the SAS phy page.
  static constexpr size_t kProbePeripheral = 36, kProbeDeviceType = 120;
  static std::vector<uint8_t> phyPageRequest() { return {0x1A, 0x00, 0x19, 0x01, 0xFF, 0x00}; }
};

}  // namespace transporttest
