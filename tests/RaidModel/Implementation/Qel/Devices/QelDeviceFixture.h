#pragma once
// Devices of the controller family on the full simulated controller (kes0):
// device records built field by field, a controller object with one channel
// per kind, and the configuration attributes a device writes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SATAChannel.h"
#include "RaidModel/Interface/Channels/SCSIChannel.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "tests/support/TextPattern.h"

namespace qeltest {

// A device record: the simulated drive at bus 0, target 0 unless changed.
struct DeviceRecord {
  REZ_STORAGE_DEVICE_INFO info{};
  DeviceRecord() {
    u32(PDA_DISK_CACHE, 3);
    blocks(0x200000);
    usable(0x200000 - 4096);
    text(PDA_VENDOR, "SIMDISK ");
    text(PDA_PRODUCT, "SIM-DRIVE-1     ");
    text(PDA_REVISION_1, "0100");
  }
  DeviceRecord& u32(size_t at, uint32_t v) {
    setRecordU32(info.bytes, at, v);
    return *this;
  }
  DeviceRecord& u64(size_t at, uint64_t v) {
    setRecordU64(info.bytes, at, v);
    return *this;
  }
  DeviceRecord& text(size_t at, const char* t) {
    memcpy(info.bytes + at, t, strlen(t));
    return *this;
  }
  DeviceRecord& blocks(uint64_t n) {
    u32(PDA_BLOCKS_LOW, static_cast<uint32_t>(n));
    return u32(PDA_BLOCKS_HIGH, static_cast<uint32_t>(n >> 32));
  }
  DeviceRecord& usable(uint64_t n) {
    u32(PDA_USABLE_LOW, static_cast<uint32_t>(n));
    return u32(PDA_USABLE_HIGH, static_cast<uint32_t>(n >> 32));
  }
  DeviceRecord& at(uint32_t bus, uint32_t target) {
    u32(8, bus);
    return u32(PDA_TARGET, target);
  }
};

// The simulated controller's first count slices (3,872 blocks each), with
// an empty partition table of 16 entries.
inline void bareSlices(SimContainerSetup& s, uint32_t count) {
  s.slices.clear();
  for (uint32_t i = 0; i < count; ++i) {
    SimSlice slice;
    slice.slice = i;
    slice.size = 3872;
    s.slices.push_back(slice);
  }
  s.tableSize = 16;
  s.table.assign(1, SimPartition());
}

inline std::string xmlOf(const std::function<void(Writer*)>& write) {
  char* text = nullptr;
  XMLWriter writer(&text);
  write(&writer);
  return text == nullptr ? std::string() : std::string(text);
}

using testsupport::attributeLines;

inline std::string attributesOf(const Serializable& object) {
  return attributeLines(xmlOf([&](Writer* w) { object.writeTo(w); }));
}

// Both simulated controllers; the full one (kes0) with the firmware's large
// transfers (which carry the ATA pass-through) when asked for.
inline SimScenario deviceScenario(bool largeTransfer) {
  SimScenario scenario = SimScenario::bothProfiles();
  constexpr uint32_t kFeatureLargeTransfer = 1u << 17;
  if (largeTransfer) scenario.controllers[0].identity.supplementFeatures |= kFeatureLargeTransfer;
  return scenario;
}

class QelDeviceTest : public QelTest {
 protected:
  explicit QelDeviceTest(bool largeTransfer = false) : QelTest(deviceScenario(largeTransfer)) {
    adapter_ = make(0);
    adapter_->maxPassthroughBufferSize = 65536;
    scsi_ = new SCSIChannel(adapter_.get(), 0, 7, EnumSpeed(80));
    adapter_->addChild(scsi_);
    sas_ = new SASChannel(adapter_.get(), 1, EnumSpeed(400));
    adapter_->addChild(sas_);
    sim_.controller(0).spec().drives.at(0).model.enabled = true;
    StorLibKept<QelAdapter::InquiryFailures>::Use(QelAdapter::inquiryVPDFailures).get()->clear();
    // Serial numbers come from the drives unless a test says otherwise.
    setCapability(kCapSerialInRecord, false);
  }
  static constexpr uint32_t kCapSerialInRecord = 0x8;
  // A bit of the controller's capability word.
  void setCapability(uint32_t bit, bool on) {
    REZ_GENERAL_INFO2 info = adapter_->getRezGeneralInfo();
    info.setU32(2600, on ? info.u32(2600) | bit : info.u32(2600) & ~bit);
    adapter_->rezGeneralInfo = info;
  }
  ~QelDeviceTest() override {
    // A tree's owner deletes the nodes below the root.
    adapter_->deleteAllChildren();
    adapter_.reset();
    StorLibKept<QelAdapter::InquiryFailures>::Use(QelAdapter::inquiryVPDFailures).get()->clear();
  }

  SimTargetModel& model(size_t drive = 0) { return sim_.controller(0).spec().drives.at(drive).model; }

  // A drive on the channel with its attachment made from the record.
  QelHardDrive* drive(Channel* channel, const DeviceRecord& record, unsigned long id = 0,
                      const REZ_SMART_DATA* smart = nullptr) {
    auto* d = new QelHardDrive(adapter_.get(), channel, id, 0);
    channel->addChild(d);
    new QelPhysicalDeviceAttach(channel, d, &record.info, smart);
    return d;
  }
  static QelPhysicalDeviceAttach& attachOf(QelHardDrive* d) { return *d->attachment(); }

  size_t inquiriesSent() {
    size_t n = 0;
    for (const SimScsiRecord& r : sim_.scsi().log) n += !r.cdb.empty() && r.cdb[0] == 0x12;
    return n;
  }

  std::unique_ptr<QelAdapter> adapter_;
  SCSIChannel* scsi_ = nullptr;
  SASChannel* sas_ = nullptr;
};

}  // namespace qeltest
