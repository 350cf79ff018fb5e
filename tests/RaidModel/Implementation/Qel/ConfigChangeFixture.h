#pragma once
// A controller object over the full simulated controller with empty
// drives (bus 0, targets 0-5), and a small tree read back from the
// controller: one channel, a hard drive with its attachment per device and
// a logical drive per container. Creation, deletion, tasks and morphs are
// checked against what the controller then holds and was sent.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Channels/SCSIChannel.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

namespace qeltest {

class ConfigChangeTest : public QelTest {
 protected:
    static constexpr uint32_t kNewCreationPath = 0x8;  // second supported-options word

  ConfigChangeTest() : QelTest(sixDrives()) {}

  // The empty drives of the array scenario, six of them.
  static SimScenario sixDrives() {
    SimScenario scenario = SimScenario::arrayDrives();
    SimControllerSpec& c = scenario.controllers.at(0);
    for (uint32_t t = static_cast<uint32_t>(c.drives.size()); t < 6; ++t) {
      SimDrive d = c.drives.at(0);
      d.target = t;
      d.slice = t;
      c.drives.push_back(d);
      SimSlice slice = c.containers.slices.at(0);
      slice.slice = t;
      c.containers.slices.push_back(slice);
    }
    return scenario;
  }
  void SetUp() override { rebuild(); }
  void TearDown() override {
    if (adapter_ != nullptr) adapter_->deleteAllChildren();
    adapter_.reset();
  }

  // A fresh controller object (it reads the controller anew) with the tree
  // of what the controller holds now.
  void rebuild() {
    if (adapter_ != nullptr) adapter_->deleteAllChildren();
    adapter_.reset();
    adapter_ = make(0);
    ASSERT_NE(nullptr, adapter_->getHandle());
    channel_ = new SCSIChannel(adapter_.get(), 0, 7, EnumSpeed(80));
    adapter_->addChild(channel_);
    REZ_STORAGE_DEVICE_INFO info{};
    unsigned status = RezGetStorageDeviceInfo(adapter_->getHandle(), 1, nullptr, &info);
    for (int guard = 0; status == 1 && guard < 64; ++guard) {
      const uint32_t target = recordU32(info.bytes, 12);
      auto* drive = new QelHardDrive(adapter_.get(), channel_, target, 0x200000);
      channel_->addChild(drive);
      new QelPhysicalDeviceAttach(channel_, drive, &info, nullptr);
      REZ_STORAGE_DEVICE previous{};
      memcpy(&previous, info.bytes + SDI_DEVICE, sizeof previous);
      status = RezGetStorageDeviceInfo(adapter_->getHandle(), 1, &previous, &info);
    }
    std::vector<unsigned char> bytes(CI_FULL_SIZE, 0);
    auto* record = reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(bytes.data());
    status = RezGetContainerInfo2(adapter_->getHandle(), 1, nullptr, record, CI_FULL_SIZE);
    for (int guard = 0; status == 1 && guard < 64; ++guard) {
      auto* kept = new QelLogicalDriveInfo(bytes.data(), bytes.size());
      adapter_->ldInfoList.push_back(kept);
      const uint32_t number = kept->containerNumber();
      auto* drive = new QelBasicLogicalDrive(kept, adapter_.get(), number, getRaidLevelFromRez(record),
                                             recordU64(bytes.data(), CI_SIZE) / 512, 0, EnumLogicalDeviceState(2),
                                             false);
      adapter_->addChild(drive);
      const tag_REZ_CONTAINER previous{number, recordU32(bytes.data(), CI_UID), recordU32(bytes.data(), CI_SERIAL)};
      status = RezGetContainerInfo2(adapter_->getHandle(), 1, &previous, record, CI_FULL_SIZE);
    }
    for (int f : {5, 6, 7, 8, 11, 12, 25, 44, 48, 204, 205, 308}) adapter_->setFeature(FeatureEnum(f), 1);
    adapter_->maxTopLevelLogicalDrives = 64;
    newPath(true);
  }

  void newPath(bool on) {
    REZ_GENERAL_INFO2 info = adapter_->getRezGeneralInfo();
    info.setU32(2600, on ? info.u32(2600) | kNewCreationPath : info.u32(2600) & ~kNewCreationPath);
    adapter_->rezGeneralInfo = info;
  }

  QelHardDrive* hardDrive(uint32_t target) {
    Addr at(adapter_->getAddr2().getAdapterID());
    at.setChannelID(0);
    at.setDeviceID(target);
    RaidObject* found = adapter_->getObject(at);
    return found != nullptr && found->isInstanceOf("QelHardDrive") ? static_cast<QelHardDrive*>(found) : nullptr;
  }
  QelBasicLogicalDrive* logicalDrive(uint32_t number) {
    Addr at(adapter_->getAddr2().getAdapterID());
    at.setLogicalDriveID(number);
    RaidObject* found = adapter_->getObject(at);
    return found != nullptr && found->isInstanceOf("QelBasicLogicalDrive") ? static_cast<QelBasicLogicalDrive*>(found)
                                                                           : nullptr;
  }

  // A request over drives {target, group} of count blocks from start.
  static LogicalDriveSpec request(int level, const std::vector<std::pair<uint32_t, uint32_t>>& members,
                                  unsigned long long start = 128, unsigned long long count = 0x8000,
                                  unsigned int blockSize = 512) {
    LogicalDriveSpec spec(EnumRaidLevel(level), EnumStripeSize(0), "made");
    spec.blockSize = blockSize;
    for (const auto& m : members) spec.addChunk(0, m.first, start, count, m.second, EnumChunkType(0));
    return spec;
  }
  // Creates and answers the new container's number (failing the test when
  // the creation fails).
  uint32_t created(const LogicalDriveSpec& spec) {
    const Ret ret = adapter_->createLogicalDrive(spec, false);
    EXPECT_EQ(0, ret.getReturn()) << errorLog();
    return ret.getUnsignedReturn();
  }

  // Controller commands (FIB 500) of a container command code sent so far.
  size_t sentCount(uint32_t code) const {
    size_t n = 0;
    for (const auto& f : sim_.fibLog()) n += f.command == 500 && f.ctCode == code;
    return n;
  }
  // The payload (from byte 64 of the FIB) of the last container command of a code.
  std::vector<uint8_t> lastSent(uint32_t code) const {
    for (auto it = sim_.fibLog().rbegin(); it != sim_.fibLog().rend(); ++it) {
      if (it->command == 500 && it->ctCode == code) return std::vector<uint8_t>(it->bytes.begin() + 64, it->bytes.end());
    }
    return {};
  }
  SimContainer* simContainer(uint32_t number) {
    for (SimContainer& c : sim_.controller(0).spec().containers.containers) {
      if (c.number == number && c.present) return &c;
    }
    return nullptr;
  }

  std::unique_ptr<QelAdapter> adapter_;
  SCSIChannel* channel_ = nullptr;
};

}  // namespace qeltest
