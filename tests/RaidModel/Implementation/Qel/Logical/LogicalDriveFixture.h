#pragma once
// Logical drives of the full simulated controller (kes0): container records
// built field by field, the controller object holding them, and a drive
// built from one.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"

namespace qeltest {

// A container record with room for the most components a record holds.
struct ContainerRecord {
  static constexpr size_t kSize = CI_FULL_SIZE;
  unsigned char bytes[kSize] = {};

  explicit ContainerRecord(uint32_t number = 1) {
    u32(CI_NUMBER, number).u32(CI_UID, 0x1000 + number).u32(CI_TYPE, 4).u32(LDI_BLOCK_SIZE, 512);
    text(CI_NAME, "DATA            ");
  }
  ContainerRecord& u32(size_t at, uint32_t v) {
    setRecordU32(bytes, at, v);
    return *this;
  }
  ContainerRecord& text(size_t at, const char* t) {
    memcpy(bytes + at, t, strlen(t));
    return *this;
  }
  // Component k: a partition of the drive at bus / target (start and length
  // in bytes), counted into the record.
  ContainerRecord& partition(uint32_t k, uint32_t bus, uint32_t target, uint64_t start, uint64_t length) {
    unsigned char* c = bytes + CI_MEMBERS + k * CI_MEMBER_SIZE;
    setRecordU32(c, LDC_BUS, bus);
    setRecordU32(c, LDC_TARGET, target);
    setRecordU64(c, LDC_START, start);
    setRecordU64(c, LDC_LENGTH, length);
    u32(CI_DEVICE_MEMBERS, 1);
    return u32(CI_MEMBER_COUNT, std::max(recordU32(bytes, CI_MEMBER_COUNT), k + 1));
  }
  // Component k: another container.
  ContainerRecord& member(uint32_t k, uint32_t container) {
    setRecordU32(bytes + CI_MEMBERS + k * CI_MEMBER_SIZE, 0, container);
    return u32(CI_MEMBER_COUNT, std::max(recordU32(bytes, CI_MEMBER_COUNT), k + 1));
  }
  const REZ_CONTAINER_INFO_EXTND* info() const { return reinterpret_cast<const REZ_CONTAINER_INFO_EXTND*>(bytes); }
};

class LogicalDriveTest : public QelTest {
 protected:
  LogicalDriveTest() {
    adapter_ = make(0);
    ::mkdir(root_.file("etc").c_str(), 0755);
  }
  ~LogicalDriveTest() override {
    adapter_->deleteAllChildren();
    adapter_.reset();
  }

  // The record joins the controller's list (which owns it).
  QelLogicalDriveInfo* keep(const ContainerRecord& record, const tag_REZ_CONTAINER_PARAMS* params = nullptr,
                            const tag_REZ_CONTAINER_PARAMS* mode = nullptr) {
    auto* info = new QelLogicalDriveInfo(record.bytes, sizeof record.bytes, params, mode);
    adapter_->ldInfoList.push_back(info);
    return info;
  }
  // A top-level drive for a kept record, under the controller.
  QelBasicLogicalDrive* build(QelLogicalDriveInfo* info, int raidLevel = 5) {
    auto* drive = new QelBasicLogicalDrive(info, adapter_.get(), info->containerNumber(), EnumRaidLevel(raidLevel),
                                           recordU64(info->bytes(), CI_SIZE) / 512, 0, EnumLogicalDeviceState(2),
                                           false);
    adapter_->addChild(drive);
    return drive;
  }
  QelBasicLogicalDrive* build(const ContainerRecord& record, int raidLevel = 5) {
    return build(keep(record), raidLevel);
  }
  void feature(int f, bool on) { adapter_->setFeature(FeatureEnum(f), on ? 1 : 0); }

  // The simulated controller's containers: slices 0-2 (its three drives),
  // the partitions (table index 1 on) and the containers; the controller
  // object is made anew (its earlier tree and records go).
  void simContainers(const std::vector<SimPartition>& partitions, const std::vector<SimContainer>& containers) {
    sim_.locked([&] {
      SimContainerSetup& s = sim_.controller(0).spec().containers;
      bareSlices(s, 3);
      s.table.insert(s.table.end(), partitions.begin(), partitions.end());
      s.containers = containers;
    });
    // The controller describes its containers from what it read at the open.
    resetAdapter();
  }
  void resetAdapter() {
    adapter_->deleteAllChildren();
    channels_.clear();
    adapter_ = make(0);
  }
  SimPartition simPartition(uint32_t slice, uint64_t start, uint64_t count) {
    SimPartition p;
    p.at(slice, start, count).owner(sim_.controller(0).spec().identity.serial[0], 0x42).age(1).flags(1);
    return p;
  }
  static SimContainer simContainer(uint32_t number, uint32_t type) {
    SimContainer c;
    c.number = number;
    c.uid = 0x100 + number;
    c.type = type;
    return c;
  }
  // The controller's record of a container, kept by the controller object.
  QelLogicalDriveInfo* controllerRecord(uint32_t number) {
    ContainerRecord r(number);
    tag_REZ_CONTAINER ref{number, 0, 0};
    const unsigned int status = RezGetContainerInfo2(
        adapter_->getHandle(), 0, &ref, reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(r.bytes), sizeof r.bytes);
    EXPECT_EQ(status, 1u);
    return keep(r);
  }
  // A hard drive of the tree at bus / target, on the bus's channel.
  QelHardDrive* treeDrive(uint32_t bus, uint32_t target, uint32_t blockSize = 512) {
    Channel*& channel = channels_[bus];
    if (channel == nullptr) {
      channel = new SCSIChannel(adapter_.get(), bus, 7, EnumSpeed(80));
      adapter_->addChild(channel);
    }
    auto* d = new QelHardDrive(adapter_.get(), channel, target, 0x100000);
    d->blockSize = blockSize;
    channel->addChild(d);
    return d;
  }

  std::unique_ptr<QelAdapter> adapter_;
  std::map<uint32_t, Channel*> channels_;
};

}  // namespace qeltest
