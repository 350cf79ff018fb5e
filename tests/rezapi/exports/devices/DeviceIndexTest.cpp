// Finding a device: its position in the cached device list, and the firmware
// handle that a probe-path query describes.

#include "tests/rezapi/exports/devices/DeviceInfoFixture.h"

namespace devicetest {
namespace {

// With next set, the expected value is the match's position plus one, even past the end: bus 1
// target 2 sits at 3 of the four drives and gives 4. A null device with next set gives 0, the
// start of a walk, while a device not in the list gives -1 either way.
TEST_F(CachedDeviceTest, DeviceIndexIsThePositionInTheCachedList) {
  const REZ_STORAGE_DEVICE first = device(0, 0);
  const REZ_STORAGE_DEVICE sas = device(0, 1);
  const REZ_STORAGE_DEVICE last = device(1, 2);
  const REZ_STORAGE_DEVICE unknown = device(0, 9);
  REZ_STORAGE_DEVICE otherLun = device(0, 1);
  // Same bus and target as the second drive, so only the lun can make the lookup miss.
  otherLun.word[REZ_DEVICE_LUN] = 1;
  struct Case {
    const REZ_STORAGE_DEVICE* device;
    int next;
    int position;
  } cases[] = {{&first, 0, 0},   {&sas, 0, 1},      {&last, 0, 3},      {&sas, 1, 2},     {&last, 1, 4},
               {&unknown, 0, -1}, {&unknown, 1, -1}, {&otherLun, 0, -1}, {nullptr, 0, -1}, {nullptr, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.position, RezGetDeviceIndex(handle_, c.device, c.next))
        << "device " << (c.device != nullptr ? c.device->word[REZ_DEVICE_TARGET] : 99) << " next " << c.next;
  }
  int notAHandle = 0;
  // A refused handle comes back through the same int that carries positions, hence the cast.
  EXPECT_EQ(REZ_STS_INVALID_HANDLE, static_cast<unsigned int>(RezGetDeviceIndex(&notAHandle, &first, 0)));
}

// Asking for the next device skips empty targets, from 0:1 to 0:3, and crosses buses, from 0:3 to
// 1:2; after the last drive the walk ends.
TEST_F(ProbeDeviceTest, ProbeHandleIsTheDevicesOwnOrTheFirmwaresNext) {
  REZAPI_CONTEXT* ctx = context(handle_);
  // Bus in the top byte, target below: bus 1 target 2 is 0x01000002.
  auto handleOf = [](uint32_t bus, uint32_t target) { return bus << 24 | target; };
  const REZ_STORAGE_DEVICE sas = device(0, 1);
  const REZ_STORAGE_DEVICE lastOnBus0 = device(0, 3);
  const REZ_STORAGE_DEVICE last = device(1, 2);
  const REZ_STORAGE_DEVICE beyondTargets = device(0, 200);
  struct Case {
    const REZ_STORAGE_DEVICE* device;
    int next;
    unsigned int status;
    // Compared only on success; 0 fills the failing rows.
    uint32_t handle;
  } cases[] = {{nullptr, 0, REZ_STS_BAD_PARAMETER, 0},
               {nullptr, 1, REZ_STS_SUCCESS, handleOf(0, 0)},
               {&sas, 0, REZ_STS_SUCCESS, handleOf(0, 1)},
               {&sas, 1, REZ_STS_SUCCESS, handleOf(0, 3)},
               {&lastOnBus0, 1, REZ_STS_SUCCESS, handleOf(1, 2)},
               {&last, 1, REZ_STS_NO_MORE_DEVICES, 0},
               {&beyondTargets, 0, REZ_STS_NO_MORE_DEVICES, 0}};
  for (const Case& c : cases) {
    uint32_t found = 0;
    EXPECT_EQ(c.status, RezProbeDeviceHandle(ctx, c.next, c.device, &found));
    if (c.status == REZ_STS_SUCCESS) {
      EXPECT_EQ(c.handle, found);
    }
  }
}

}  // namespace
}  // namespace devicetest
