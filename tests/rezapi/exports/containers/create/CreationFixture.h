#pragma once
// A controller with eight empty drives (bus 0, targets 0-7, one slice each
// of 0x200000 sectors) to create containers on, and the helpers to name
// their free space and find what the controller was sent.

#include <vector>

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/containers/create/RezCreation.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "rezapi/commands/devices/ScsiDevice.h"

namespace adaptertest {

class CreationTest : public ContainerTest {
 protected:
  static constexpr uint32_t kDrives = 8;
  static constexpr uint64_t kSector = 512;
  static constexpr uint64_t kFirstFree = 128 * kSector;  // 64 KB, where the slices' data starts
  static constexpr uint64_t kSegment = 16ull << 20;       // 16 MB

  // Controller 0 (index 1: the older one) with its drives replaced by eight
  // empty ones, opened read-write for this process alone.
  void openWithDrives(int index = 0, uint32_t tableSize = 64) {
    SimControllerSpec& spec = sim_.controller(index).spec();
    spec.drives.clear();
    spec.containers.slices.clear();
    spec.containers.table.clear();
    spec.containers.containers.clear();
    spec.containers.tableSize = tableSize;
    for (uint32_t t = 0; t < kDrives; ++t) {
      SimDrive d;
      d.target = t;
      d.slice = t;
      spec.drives.push_back(d);
      SimSlice s;
      s.slice = t;
      s.size = 0x200000;
      spec.containers.slices.push_back(s);
    }
    // Without an AIF thread: the build jobs' progress reports would have it
    // reread the partition table while a case empties it.
    openController(index, REZ_ACC_LL_READ_WRITE);
  }
  // Empties the controller again (between the cases of a table).
  void forgetContainers(int index = 0) {
    setup(index).table.clear();
    setup(index).containers.clear();
    sim_.controller(index).jobs().all().clear();
    ++sim_.controller(index).engine().configAge;
    if (ctx_ != nullptr) CT_InvalidateCache(ctx_);  // as the controller's configuration event would
  }
  REZ_STORAGE_DEVICE drive(uint32_t target) {
    REZ_STORAGE_DEVICE d{};
    SCSI_GetStandardID(ctx_, &d, static_cast<int>(RezApiGetDevtFromBLT(ctx_, 0, static_cast<int>(target), 0)));
    return d;
  }
  REZ_STORAGE_DEVICE_SPACE space(uint32_t target, uint64_t start = kFirstFree, uint64_t size = kSegment) {
    REZ_STORAGE_DEVICE_SPACE s{};
    s.device = drive(target);
    s.start = start;
    s.size = size;
    return s;
  }
  // One space of each of the first n drives (wrapping to further offsets
  // when n exceeds the drives).
  std::vector<REZ_STORAGE_DEVICE_SPACE> spaces(uint32_t n, uint64_t size = kSegment, uint64_t start = kFirstFree) {
    std::vector<REZ_STORAGE_DEVICE_SPACE> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(space(i % kDrives, start + (i / kDrives) * size, size));
    return out;
  }
  // The payload (from byte 64 of the FIB) of the last container command of a code.
  std::vector<uint8_t> lastSent(uint32_t code) const {
    for (auto it = sim_.fibLog().rbegin(); it != sim_.fibLog().rend(); ++it) {
      if (it->command == 500 && it->ctCode == code) return std::vector<uint8_t>(it->bytes.begin() + 64, it->bytes.end());
    }
    return {};
  }
  // Parameter word 2 of the last container command of a code.
  uint32_t lastP2(uint32_t code) const {
    for (auto it = sim_.fibLog().rbegin(); it != sim_.fibLog().rend(); ++it) {
      if (it->command == 500 && it->ctCode == code) return it->p[2];
    }
    return 0xFFFFFFFFu;
  }
  const SimContainer* modelContainer(uint32_t number, int index = 0) {
    for (const SimContainer& c : setup(index).containers) {
      if (c.number == number && c.present) return &c;
    }
    return nullptr;
  }
  // Member partitions of a container on drives.
  size_t partitionsOf(uint32_t number, int index = 0) {
    size_t n = 0;
    for (const SimPartition& p : setup(index).table) {
      n += p.ownerId() != 0 && p.quad(256) != 0 && (p.primaryContainer() == number ||
                                                  (p.word(68) != 0 && p.secondaryContainer() == number));
    }
    return n;
  }
  // Jobs the controller runs on a container.
  std::vector<SimJob> jobsOn(uint32_t number, int index = 0) {
    std::vector<SimJob> out;
    for (const SimJob& j : sim_.controller(index).jobs().all()) {
      if (j.target == number && j.type >= 101 && j.type <= 119) out.push_back(j);
    }
    return out;
  }
};

}  // namespace adaptertest
