#pragma once
// A controller with containers to change: beside the volume 0 and the RAID 5
// 2 of the basic layout, a volume 3 on slice 1, a mirror 5 on slices 1 and 2,
// and a volume 10 whose members are the mirrors 11 and 12.

#include <vector>

#include "tests/rezapi/ContainerInfoFixture.h"
#include "rezapi/vocabulary/RezStorageDevice.h"
#include "sim/machine/SimHostDisks.h"

namespace adaptertest {

class ContainerOperationTest : public ContainerInfoTest {
 protected:
  void operationLayout() {
    basicLayout();
    SimContainerSetup& s = setup(0);
    put(s, 6, partition(1, 128, 500).primary(1, 3, 1, 0).flags(1));
    put(s, 7, partition(1, 3000, 100).primary(2, 5, 2, 0).u32(100, 2).flags(1));
    put(s, 8, partition(2, 3000, 100).primary(2, 5, 2, 1).u32(100, 2).flags(1));
    put(s, 9, partition(0, 3200, 100).primary(2, 11, 2, 0).secondary(1, 10, 2, 0).u32(100, 2).flags(1));
    put(s, 10, partition(1, 3200, 100).primary(2, 11, 2, 1).secondary(1, 10, 2, 0).u32(100, 2).flags(1));
    put(s, 11, partition(2, 3200, 100).primary(2, 12, 2, 0).secondary(1, 10, 2, 1).u32(100, 2).flags(1));
    put(s, 12, partition(3, 3200, 100).primary(2, 12, 2, 1).secondary(1, 10, 2, 1).u32(100, 2).flags(1));
    put(s, 13, partition(11, 0, 100).primary(1, 10, 2, 0).flags(1));
    put(s, 14, partition(12, 0, 100).primary(1, 10, 2, 1).flags(1));
    s.containers.push_back(container(3, 0x300, 1));
    s.containers.push_back(container(5, 0x500, 2));
    SimContainer volumeOfMirrors = container(10, 0xA00, 1);
    volumeOfMirrors.slots = {13, 14};
    s.containers.push_back(volumeOfMirrors);
    s.containers.push_back(container(11, 0xB00, 2));
    s.containers.push_back(container(12, 0xC00, 2));
  }
  SimContainer* simContainer(uint32_t number) { return sim_.controller(0).containers().container(number); }
  // The address of the drive on the slice (zeros when no drive has it).
  REZ_STORAGE_DEVICE deviceOnSlice(uint32_t slice) {
    REZ_STORAGE_DEVICE d{};
    for (const SimDrive& drive : sim_.controller(0).spec().drives) {
      if (drive.slice != slice) continue;
      d.word[REZ_DEVICE_BUS] = drive.bus;
      d.word[REZ_DEVICE_TARGET] = drive.target;
      d.word[REZ_DEVICE_LUN] = drive.lun;
    }
    return d;
  }
  tag_REZ_CONTAINER id(uint32_t number) const { return tag_REZ_CONTAINER{number, 0, serial_}; }
  SimHostDisk* hostDisk(uint32_t number) { return sim_.hostDisks().find(0, number); }
  // The container commands sent since the log was last cleared.
  std::vector<uint32_t> sentCodes() const {
    std::vector<uint32_t> codes;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500) codes.push_back(r.ctCode);
    }
    return codes;
  }
  void answerOnce(uint32_t code, uint32_t r0) {
    SimScript s;
    s.r[0] = r0;
    s.once = true;
    sim_.controller(0).engine().script(code, s);
  }
};

}  // namespace adaptertest
