// A saved configuration, as users edit it, read into a tree and put through
// the steps a playback takes before it changes anything: the slot-ID mapping
// of its drives and chunks, and the safety check with its size arithmetic,
// against a fixed live controller built by hand. Nothing is sent to a
// controller and no log is written.

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackState.h"
#include "RaidModel/Implementation/Qel/System/QelSystem.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"

using namespace STORLIB_NS;

namespace {

constexpr unsigned long kLiveDrives = 6;
constexpr uint64_t kDriveBlocks = 0x200000;

// Controller 0 with six 1 GiB drives on one channel, drive i in slot 10 + i
// of enclosure 1, each with one free extent.
Adapter* newLiveController() {
  auto* adapter = new Adapter();
  adapter->getAddr2().adapterID = 0;
  adapter->features = new AdapterFeatures();
  auto* channel = new SASChannel(adapter, 0, SPEED_UNSET);
  adapter->addChild(channel);
  for (unsigned long d = 0; d < kLiveDrives; ++d) {
    auto* drive = new HardDrive(adapter, channel, d, kDriveBlocks, DEVICE_STATE_1, "V", "M", "S", "F", false,
                                EnumHardDriveCacheMode(0), false, false, false, "R", false);
    drive->maxUsableBlocks = kDriveBlocks;
    drive->setEnclosureID(1);
    drive->setSlotID(10 + d);
    channel->addChild(drive);
    drive->addChild(new Chunk(drive, nullptr, 128, kDriveBlocks - 256, EnumChunkType(0), 0, EnumChunkState(0),
                              STORID_UNSET, STORID_UNSET));
  }
  return adapter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy with no terminator, so any read past the text shows.
  std::vector<char> text(data, data + size);
  QelSystem input;
  try {
    SimpleXmlParser parser(text.data(), text.size());
    input.buildChildren(parser);
  } catch (const SimpleXmlException&) {
    // What was read before the fault stays, as a playback would keep it.
  }
  QelSystem live;
  live.addChild(newLiveController());
  QelPlaybackState& state = qelPlaybackState();
  for (EnumForceOption force : {FORCE_NONE, FORCE_ALL}) {
    state = QelPlaybackState{};
    state.force = force;
    live.assignDeviceIDfromSlotID(input, live);
    live.isSafeConfig(input, live);
  }
  state = QelPlaybackState{};
  return 0;
}
