// The creation exports against a controller whose replies the input
// corrupts: a container from free space of each kind, a RAID 50 or 60 and
// a logical drive, each followed by what the creation does next (name,
// erase or build, exposure, cache settings). The controller (kes0 with as
// many empty drives as the creation takes) is opened cleanly; the
// corruption starts with the creation. Each input meets a controller made
// anew.
//
// Input byte 0 picks the export (bits 0-1), the member count (bits 2-3: 1
// to 4 stretches of 16 MB, one per drive; for RAID 50 and 60 two legs of 2
// to 5 members) and the stripe size (bits 4-5); byte 1 is the container
// kind or RAID code; the rest corrupts the replies
// (fuzz/rezapi/HostileSimulator.h).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "fuzz/FuzzScratchRoot.h"
#include "fuzz/rezapi/HostileSimulator.h"
#include "rezapi/commands/devices/ScsiDevice.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "rezapi/exports/containers/create/RezCreation.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace STORLIB_NS;

namespace {

constexpr uint64_t kFirstFree = 128 * 512;
constexpr uint64_t kStretch = 16ull << 20;

// One stretch on each of the first `count` drives of channel 0.
std::vector<REZ_STORAGE_DEVICE_SPACE> stretches(REZAPI_CONTEXT* ctx, uint32_t count) {
  std::vector<REZ_STORAGE_DEVICE_SPACE> out(count);
  for (uint32_t target = 0; target < count; ++target) {
    try {
      SCSI_GetStandardID(ctx, &out[target].device, static_cast<int>(RezApiGetDevtFromBLT(ctx, 0, target, 0)));
    } catch (REZ_STATUS) {
    }
    out[target].start = kFirstFree;
    out[target].size = kStretch;
  }
  return out;
}

enum Export : uint8_t { kFreeSpace = 0, kRaid50 = 1, kRaid60 = 2, kLogicalDrive = 3 };

Export exportOf(uint8_t choice) { return static_cast<Export>(choice & 3); }

// RAID 50 and 60 take two legs; the other exports one member per drive.
constexpr uint32_t kLegs = 2;
uint32_t membersPerLeg(uint8_t choice) { return 2 + ((choice >> 2) & 3); }
uint32_t memberCount(uint8_t choice) {
  const Export e = exportOf(choice);
  return e == kRaid50 || e == kRaid60 ? kLegs * membersPerLeg(choice) : 1 + ((choice >> 2) & 3);
}

void create(void* handle, uint8_t choice, uint8_t kind, const std::vector<REZ_STORAGE_DEVICE_SPACE>& spaces) {
  static const uint32_t kStripes[] = {0, 16384, 65536, 262144};
  const uint32_t stripe = kStripes[(choice >> 4) & 3];
  const uint32_t count = static_cast<uint32_t>(spaces.size());
  const uint32_t perLeg = membersPerLeg(choice);
  const uint32_t options[4] = {1, 0, 1, 0};
  tag_REZ_CONTAINER made{};
  switch (exportOf(choice)) {
    case kFreeSpace:
      RezCreatePrimaryContainer(handle, &made, kind, "fuzz", count, spaces.data(), stripe, options, 512, 0, 1);
      break;
    case kRaid50:
      RezCreateRAID50(handle, &made, kind, "fuzz", perLeg, count, spaces.data(), stripe, options, 512, 0, 1);
      break;
    case kRaid60:
      RezCreateRAID60(handle, &made, kind, "fuzz", perLeg, count, spaces.data(), stripe, options, 512, 0, 1);
      break;
    case kLogicalDrive:
      RezCreateLogicalDrive(handle, &made, kind, "fuzz", 1, count, spaces.data(), stripe, options, 0, 1, 1, 0, 512,
                            1);
      break;
  }
}

// The supplement word with the device-command and large-disk bits: with
// them the library reads containers and slices from the device
// configuration it cached at the open.
constexpr uint32_t kSecondOptionsSupplementWord = 144;
constexpr uint32_t kDeviceConfigurationBits = (1u << 3) | (1u << 4);

// Callers create containers on controllers with the device commands only
// through the logical-drive creation: the cached configuration would not
// know a container made from free space, so the cache setting that follows
// would find none. The free-space and RAID 50/60 exports are fed by the
// generation before them, which is asked for its records each time.
//
// kes0 with its drives replaced by `drives` empty ones (one slice each of
// 0x200000 sectors) and room in the partition table for what they hold;
// without the device commands unless the logical-drive creation is fed.
rezsim::SimScenario emptyDrives(uint32_t drives, bool deviceCommands) {
  rezsim::SimScenario scenario = rezsim::SimScenario::bothProfiles();
  rezsim::SimControllerSpec& spec = scenario.controllers.at(0);
  if (!deviceCommands) spec.firmware.supplementWords[kSecondOptionsSupplementWord] &= ~kDeviceConfigurationBits;
  spec.drives.clear();
  spec.containers.slices.clear();
  spec.containers.table.clear();
  spec.containers.containers.clear();
  spec.containers.tableSize = 64;
  for (uint32_t target = 0; target < drives; ++target) {
    rezsim::SimDrive drive;
    drive.target = target;
    drive.slice = target;
    spec.drives.push_back(drive);
    rezsim::SimSlice slice;
    slice.slice = target;
    slice.size = 0x200000;
    spec.containers.slices.push_back(slice);
  }
  return scenario;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  setSystemRoot(fuzzroot::scratchRoot("rezcreatefuzz"));
  ManualClock clock;
  setSystemClock(&clock);
  {
    const bool deviceCommands = exportOf(data[0]) == kLogicalDrive;
    HostileSimulator simulator(emptyDrives(memberCount(data[0]), deviceCommands), data + 2, size - 2);
    simulator.install();
    void* handle = nullptr;
    unsigned int extra = 0;
    if (RezOpenAdapterA("kes0", nullptr, 20535, REZ_ACC_LL_READ_WRITE, &handle, &extra) == REZ_STS_SUCCESS) {
      REZAPI_CONTEXT* ctx = UtilGetContextFromHandle(handle);
      // The room for containers, as a controller of this kind reports it.
      ctx->generalInfo.setMaxContainerLimit(128);
      const auto spaces = stretches(ctx, memberCount(data[0]));
      simulator.arm();
      create(handle, data[0], data[1], spaces);
      RezCloseAdapter(handle);
    }
    simulator.uninstall();
  }
  setSystemClock(nullptr);
  setSystemRoot("");
  return 0;
}
