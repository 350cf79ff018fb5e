// The creation exports against a controller whose replies the input
// corrupts: a container from free space of each kind, a RAID 50 or 60 and
// a logical drive, each followed by what the creation does next (name,
// erase or build, exposure, cache settings). The controller (kes0 with four
// empty drives) is opened cleanly; the corruption starts with the creation.
// Each input meets a controller made anew.
//
// Input byte 0 picks the export (bits 0-1), the member count (bits 2-3: 1
// to 4 stretches of 16 MB, one per drive) and the stripe size (bits 4-5);
// byte 1 is the container kind or RAID code; the rest corrupts the replies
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

void create(void* handle, uint8_t choice, uint8_t kind, const std::vector<REZ_STORAGE_DEVICE_SPACE>& spaces) {
  static const uint32_t kStripes[] = {0, 16384, 65536, 262144};
  const uint32_t stripe = kStripes[(choice >> 4) & 3];
  const uint32_t count = static_cast<uint32_t>(spaces.size());
  const uint32_t options[4] = {1, 0, 1, 0};
  tag_REZ_CONTAINER made{};
  switch (choice & 3) {
    case 0:
      RezCreatePrimaryContainer(handle, &made, kind, "fuzz", count, spaces.data(), stripe, options, 512, 0, 1);
      break;
    case 1:
      RezCreateRAID50(handle, &made, kind, "fuzz", 2, count, spaces.data(), stripe, options, 512, 0, 1);
      break;
    case 2:
      RezCreateRAID60(handle, &made, kind, "fuzz", 2, count, spaces.data(), stripe, options, 512, 0, 1);
      break;
    default:
      RezCreateLogicalDrive(handle, &made, kind, "fuzz", 1, count, spaces.data(), stripe, options, 0, 1, 1, 0, 512,
                            1);
      break;
  }
}

// kes0 with its drives replaced by four empty ones (one slice each of
// 0x200000 sectors) and room in the partition table for what they hold.
rezsim::SimScenario fourEmptyDrives() {
  rezsim::SimScenario scenario = rezsim::SimScenario::bothProfiles();
  rezsim::SimControllerSpec& spec = scenario.controllers.at(0);
  spec.drives.clear();
  spec.containers.slices.clear();
  spec.containers.table.clear();
  spec.containers.containers.clear();
  spec.containers.tableSize = 64;
  for (uint32_t target = 0; target < 4; ++target) {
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
    HostileSimulator simulator(fourEmptyDrives(), data + 2, size - 2);
    simulator.install();
    void* handle = nullptr;
    unsigned int extra = 0;
    if (RezOpenAdapterA("kes0", nullptr, 20535, REZ_ACC_LL_READ_WRITE, &handle, &extra) == REZ_STS_SUCCESS) {
      REZAPI_CONTEXT* ctx = UtilGetContextFromHandle(handle);
      // The room for containers, as a controller of this kind reports it.
      ctx->generalInfo.setMaxContainerLimit(128);
      const auto spaces = stretches(ctx, 1 + ((data[0] >> 2) & 3));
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
