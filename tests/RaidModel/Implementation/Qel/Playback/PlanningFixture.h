#pragma once
// Planning a logical drive of a playback against a live controller built by
// hand: a controller with one SAS channel and drives of chosen sizes,
// enclosures and used extents, which keeps every creation request it is
// sent; and input logical drives as the configuration reader makes them.
// The playback's force option and RAID-volume members are restored after
// each test.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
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

namespace planningtest {

using namespace STORLIB_NS;

constexpr BLOCK_T kMiB = 2048;
constexpr BLOCK_T kGiB = kMiB * 1024;
constexpr BLOCK_T kTiB = kGiB * 1024;
constexpr unsigned long kNoEnclosure = STORID_UNSET;

// A controller that keeps what it is asked to create and answers `answer`
// (or throws when `fails` is set).
class RecordingAdapter : public Adapter {
 public:
  Ret createLogicalDrive(const LogicalDriveSpec& spec, bool expose) override {
    if (fails) throw std::runtime_error("creation failed");
    sent.push_back(spec);
    exposed.push_back(expose);
    return Ret(answer);
  }
  std::vector<LogicalDriveSpec> sent;
  std::vector<bool> exposed;
  int answer = 0;
  bool fails = false;
};

inline HardDrive* newHardDrive(Adapter* adapter, Channel* channel, unsigned long device, BLOCK_T size) {
  auto* drive = new HardDrive(adapter, channel, device, size, DEVICE_STATE_1, "V", "M", "S", "F", false,
                              EnumHardDriveCacheMode(0), false, false, false, "R", false);
  drive->maxUsableBlocks = size;
  drive->setInterfaceType(CHANNEL_TYPE_SAS);
  return drive;
}

// The live controller: channel 0, reserves of 128 sectors at each end, 64-bit
// addressing unless a test turns it off.
struct LiveController {
  LiveController() : channel(new SASChannel(&adapter, 0, SPEED_UNSET)) {
    adapter.getAddr2().adapterID = 0;
    adapter.features = new AdapterFeatures();
    adapter.setFeature(feat64BitLBA, 1);
    adapter.reservedInBeginning = 128;
    adapter.reservedInEnd = 128;
    adapter.setLimit(LimitMaxArraysPerDrive, 4);
    adapter.addChild(channel);
  }
  ~LiveController() { adapter.deleteAllChildren(); }

  HardDrive* addDrive(unsigned long device, BLOCK_T size, unsigned long enclosure = kNoEnclosure) {
    HardDrive* drive = newHardDrive(&adapter, channel, device, size);
    drive->setEnclosureID(enclosure);
    channel->addChild(drive);
    return drive;
  }
  // A used extent of the drive.
  void occupy(HardDrive* drive, BLOCK_T start, BLOCK_T count) {
    drive->addChild(new Chunk(drive, nullptr, start, count, EnumChunkType(0), 0, EnumChunkState(0), STORID_UNSET,
                              STORID_UNSET));
  }
  LogicalDrive* addLogicalDrive(unsigned long id, const char* name, BLOCK_T dataSpace) {
    auto* drive = new LogicalDrive(&adapter, id);
    drive->name = name;
    drive->dataSpace = dataSpace;
    adapter.addChild(drive);
    return drive;
  }

  RecordingAdapter adapter;
  SASChannel* channel;
};

// An input logical drive with its member drives, as read from a saved
// configuration (the members are owned here, not by the drive).
struct InputDrive {
  InputDrive(EnumRaidLevel level, int stripe, const char* name = "saved") {
    drive.raidLevel = level;
    drive.stripeSize = EnumStripeSize(stripe);
    drive.name = name;
    drive.blockSize = 512;
  }
  HardDrive* member(unsigned long device, BLOCK_T capacity = kTiB, unsigned long channel = 0) {
    members.emplace_back(newHardDrive(nullptr, nullptr, device, capacity));
    HardDrive* hd = members.back().get();
    hd->getAddr2().channelID = channel;
    hd->getAddr2().deviceID = device;
    drive.addHardDriveVector(hd);
    return hd;
  }
  LogicalDrive drive;
  std::vector<std::unique_ptr<HardDrive>> members;
};

// Restores the playback state that a test changes.
class PlanningTest : public ::testing::Test {
 protected:
  ~PlanningTest() override {
    qelPlaybackState().force = FORCE_NONE;
    qelPlaybackState().logicalNumVector.clear();
  }
  // A request over the live drives, for the searches.
  void requestOver(const std::vector<unsigned long>& devices, EnumRaidLevel level = RAID5) {
    request_.reset(new LogicalDriveSpec(level, EnumStripeSize(64), "made"));
    for (unsigned long d : devices) request_->addChunk(0, d, 0, 0, 0, EnumChunkType(0));
    planner_.request = request_.get();
  }
  void TearDown() override { planner_.request = nullptr; }

  QelPlaybackPlanner planner_;
  std::unique_ptr<LogicalDriveSpec> request_;
};

}  // namespace planningtest
