#pragma once
// Two full simulated controllers with the same four drives, which have
// slices and controller boot records (one a SAS drive known by its
// world-wide name and in slot 2 of an enclosure, the one on bus 1 on a
// channel of the other mode): kes0 keeps a cached device configuration, kes1
// is asked device by device.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"
#include "tests/rezapi/AdapterFixture.h"

namespace devicetest {

using namespace adaptertest;

constexpr uint32_t kSecondOptionsWord = 144;  // supplement byte of the second supported-options word
constexpr uint32_t kCachedDevices = 1u << 3;
constexpr uint32_t kSixtyFourBitSizes = 1u << 4;

enum class Profile { Cached, Probe };

inline SimDrive makeDrive(uint32_t bus, uint32_t target, uint32_t lun, uint32_t slice, const char* serial) {
  SimDrive d;
  d.bus = bus;
  d.target = target;
  d.lun = lun;
  d.slice = slice;
  d.capacity = 0x300000 + 0x1000 * slice;
  d.model.serial = serial;
  d.model.product = "SIM-DRIVE-" + std::to_string(slice);
  d.identity.slot = static_cast<uint8_t>(10 + slice);
  d.identity.attributes = 0xA0 + slice;
  d.identity.extendedAttributes = 0xE0 + slice;
  return d;
}

inline SimControllerSpec deviceController(Profile profile) {
  SimControllerSpec c = SimScenario::fullController();
  uint32_t& options = c.firmware.supplementWords[kSecondOptionsWord];
  if (profile == Profile::Probe) {
    options &= ~(kCachedDevices | kSixtyFourBitSizes);
    c.identity.serial[0] += 1;
    c.identity.mfgSerial[2] += 1;
  }
  c.drives = {makeDrive(0, 0, 0, 0, "SER-A0"), makeDrive(0, 1, 0, 1, "SER-B1"), makeDrive(0, 3, 0, 3, "SER-D3"),
              makeDrive(1, 2, 0, 2, "SER-C2")};
  c.drives[1].identity.firmwareDeviceType = 3;  // SAS: identified by its world-wide name
  c.drives[1].identity.wwn = 0x5000C5001122AB01ULL;
  c.drives[2].identity.busType = 11;
  c.drives[2].identity.speed = 600;
  c.containers.slices.clear();  // the profile's drives' slices went with them
  for (const SimDrive& d : c.drives) {
    SimSlice s;
    s.slice = d.slice;
    s.size = d.capacity - 0x800;
    c.containers.slices.push_back(s);
  }
  SimEnclosure enclosure;
  enclosure.slots = {0xFFFFFFFFu, 0xFFFFFFFFu, 0x00000001u};  // drive (0, 1, 0) in slot 2
  c.firmware.enclosures.list = {enclosure};
  return c;
}

inline SimScenario deviceScenario() {
  SimScenario scenario;
  scenario.controllers = {deviceController(Profile::Cached), deviceController(Profile::Probe)};
  return scenario;
}

class DeviceInfoTest : public AdapterTest {
 protected:
  explicit DeviceInfoTest(int controller) : AdapterTest(deviceScenario()), controller_(controller) {}
  void SetUp() override {
    ASSERT_EQ(1u, open(controller_ == 0 ? "kes0" : "kes1", REZ_ACC_READ_ONLY, &handle_));
  }
  void TearDown() override {
    if (handle_ != nullptr) {
      EXPECT_EQ(1u, RezCloseAdapter(handle_));
    }
  }
  SimControllerSpec& spec() { return sim_.controller(controller_).spec(); }
  REZ_STORAGE_DEVICE device(uint32_t bus, uint32_t target, uint32_t lun = 0) {
    REZ_STORAGE_DEVICE d{};
    d.word[REZ_DEVICE_BUS] = bus;
    d.word[REZ_DEVICE_TARGET] = target;
    d.word[REZ_DEVICE_LUN] = lun;
    d.word[REZ_DEVICE_SERIAL] = context(handle_)->generalInfo.serialNumber(0);
    return d;
  }

  using Query = unsigned int (*)(void*, int, const REZ_STORAGE_DEVICE*, REZ_STORAGE_DEVICE_INFO*);
  // Every record of a walk from the first device; the walk's last status.
  std::vector<REZ_STORAGE_DEVICE_INFO> walk(Query query, unsigned int* last = nullptr, void* handle = nullptr) {
    if (handle == nullptr) handle = handle_;
    std::vector<REZ_STORAGE_DEVICE_INFO> records;
    REZ_STORAGE_DEVICE_INFO info{};
    const REZ_STORAGE_DEVICE* previous = nullptr;
    REZ_STORAGE_DEVICE address{};
    unsigned int status = REZ_STS_SUCCESS;
    for (int i = 0; i < 64; ++i) {
      status = query(handle, 1, previous, &info);
      if (status != REZ_STS_SUCCESS) break;
      records.push_back(info);
      memcpy(&address, info.bytes, sizeof address);
      previous = &address;
    }
    if (last != nullptr) *last = status;
    return records;
  }
  static uint32_t word(const REZ_STORAGE_DEVICE_INFO& info, size_t offset) { return recordU32(info.bytes, offset); }
  // Bus, target, lun of a record.
  static std::vector<uint32_t> where(const REZ_STORAGE_DEVICE_INFO& info) {
    return {word(info, SDI_DEVICE + 8), word(info, SDI_DEVICE + 12), word(info, SDI_DEVICE + 16)};
  }

  int controller_;
  void* handle_ = nullptr;
};

class ProbeDeviceTest : public DeviceInfoTest {
 protected:
  ProbeDeviceTest() : DeviceInfoTest(1) {}
};

class CachedDeviceTest : public DeviceInfoTest {
 protected:
  CachedDeviceTest() : DeviceInfoTest(0) {}
};

}  // namespace devicetest
