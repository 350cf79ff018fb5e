// The planning of a saved logical drive against a live controller built by
// hand: the size and unit, level, stripe, member list and force option come
// from the input, as a user-edited configuration gives them, and so do the
// live drives (sizes, enclosures, used extents, states). Nothing is sent to
// a controller: the live controller only checks the request it would be
// sent. A request that reaches it must place every chunk in free space of a
// distinct member drive.

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackPlanner.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackState.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Adapter/AdapterLimit.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"

using namespace STORLIB_NS;

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t take(size_t bytes) {
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v |= uint64_t(pos_ < size_ ? data_[pos_++] : 0) << (8 * i);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

HardDrive* newDrive(Adapter* adapter, Channel* channel, unsigned long device, uint64_t size) {
  auto* drive = new HardDrive(adapter, channel, device, size, DEVICE_STATE_1, "V", "M", "S", "F", false,
                              EnumHardDriveCacheMode(0), false, false, false, "R", false);
  drive->maxUsableBlocks = size;
  return drive;
}

// The live controller: checks the request instead of creating anything.
class CheckingAdapter : public Adapter {
 public:
  Ret createLogicalDrive(const LogicalDriveSpec& spec, bool) override {
    std::set<std::pair<unsigned long, unsigned long>> drives;
    for (const ChunkSpec& chunk : spec.chunks) {
      if (!drives.insert({chunk.channelID, chunk.deviceID}).second) __builtin_trap();
      RaidObject* found = getObject(getAddr2().getAdapterID(), STORID_UNSET, STORID_UNSET, chunk.channelID,
                                    chunk.deviceID);
      if (found == nullptr || !found->isInstanceOf("HardDrive")) __builtin_trap();
      const HardDrive* drive = static_cast<const HardDrive*>(found);
      if (chunk.count == 0) continue;
      const uint64_t end = chunk.start + chunk.count;
      if (end < chunk.start || chunk.start < reservedInBeginning || end > drive->getSize() - reservedInEnd)
        __builtin_trap();
      for (const RaidObject* child : drive->getChildren()) {
        if (!child->isInstanceOf("Chunk")) continue;
        const Chunk* used = static_cast<const Chunk*>(child);
        if (used->getNumSector() == 0) continue;
        if (chunk.start < used->getStartSector() + used->getNumSector() && used->getStartSector() < end)
          __builtin_trap();
      }
    }
    return Ret(0);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  CheckingAdapter live;
  live.getAddr2().adapterID = 0;
  live.features = new AdapterFeatures();
  auto* channel = new SASChannel(&live, 0, SPEED_UNSET);
  live.addChild(channel);
  live.reservedInBeginning = 128;
  live.reservedInEnd = 128;

  const uint64_t userSize = in.take(8);
  const int unit = int(in.take(1)) % 5;
  const EnumRaidLevel level = EnumRaidLevel(int(in.take(1)) % 22);
  const EnumStripeSize stripe = EnumStripeSize(int(int16_t(in.take(2))));
  const EnumForceOption force = EnumForceOption(int(in.take(1)) % 3);
  const uint64_t flags = in.take(1);
  live.setFeature(feat64BitLBA, flags & 1);
  live.setFeature(featMixedArrays, (flags >> 1) & 1);
  live.setFeature(featVandrellSupport, (flags >> 2) & 1);
  live.setLimit(LimitMaxArraysPerDrive, int(in.take(1)) % 8);

  const unsigned long liveDrives = 1 + in.take(1) % 24;
  for (unsigned long d = 0; d < liveDrives; ++d) {
    // Up to 8 TiB, in 64 KiB steps, above the reserves.
    const uint64_t driveSize = 256 + in.take(4) * 2048;
    HardDrive* drive = newDrive(&live, channel, d, driveSize);
    drive->setEnclosureID(in.take(1) % 40);
    const uint64_t driveFlags = in.take(1);
    drive->jbod = driveFlags & 1;
    drive->VandrellAssigned = (driveFlags >> 1) & 1;
    drive->taskInProgress = (driveFlags >> 2) & 1;
    drive->setInterfaceType((driveFlags >> 3) & 1 ? CHANNEL_TYPE_SATA : CHANNEL_TYPE_SAS);
    if ((driveFlags >> 4) & 1) drive->setStateProperty(DEVICE_STATE_2);
    channel->addChild(drive);
    for (uint64_t used = in.take(1) % 4; used > 0; --used) {
      const uint64_t start = in.take(4) * 128, count = in.take(4) * 128;
      drive->addChild(new Chunk(drive, nullptr, start, count, EnumChunkType(0), 0, EnumChunkState(0), STORID_UNSET,
                                STORID_UNSET));
    }
  }

  LogicalDrive saved;
  saved.raidLevel = level;
  saved.stripeSize = stripe;
  saved.name = "fuzz";
  saved.blockSize = in.take(4);
  std::vector<std::unique_ptr<HardDrive>> members;
  for (uint64_t m = in.take(1) % 34; m > 0; --m) {
    const unsigned long device = in.take(1) % 26;  // some name no live drive
    members.emplace_back(newDrive(nullptr, nullptr, device, in.take(5)));
    members.back()->getAddr2().channelID = 0;
    members.back()->getAddr2().deviceID = device;
    if (in.take(1) % 5 == 0) members.back()->setSpareTypeProperty(SPARE_TYPE_DEDICATED);
    saved.addHardDriveVector(members.back().get());
  }

  QelPlaybackPlanner planner;
  qelPlaybackState().force = force;
  // The safety check's arithmetic, then the re-creation.
  if (planner.sizeInSectors(userSize, unit)) {
    planner.raidLevel = level;
    planner.stripeSize = stripe;
    planner.driveCount = UINT(members.size());
    planner.spanCount = 2;
    if (planner.calculateChunkSize()) planner.alignChunkSizeWithStripeSize();
    planner.createLogical(&live, &saved);
  }
  qelPlaybackState().force = FORCE_NONE;
  live.deleteAllChildren();
  return 0;
}
