#pragma once
// Small controller trees of the RAID object model for the monitor tests:
// a controller, a channel, drives and logical drives built in code.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

namespace monitortest {

using STORLIB_NS::Adapter;
using STORLIB_NS::Channel;
using STORLIB_NS::HardDrive;
using STORLIB_NS::LogicalDrive;

template <size_t N>
void setText(char (&field)[N], const std::string& text) {
  snprintf(field, N, "%s", text.c_str());
}

// Objects that answer the class test of the controller family as its live
// controllers and logical drives do, for the phrases that tell the family
// from the snapshot's objects.
struct FamilyAdapter : Adapter {
  bool isInstanceOf(const char* name) const override {
    return (name != nullptr && std::strcmp(name, "QelAdapter") == 0) || Adapter::isInstanceOf(name);
  }
};
struct FamilyLogicalDrive : LogicalDrive {
  FamilyLogicalDrive(Adapter* adapter, unsigned long id) : LogicalDrive(adapter, id) {}
  bool isInstanceOf(const char* name) const override {
    return (name != nullptr && std::strcmp(name, "QelBasicLogicalDrive") == 0) || LogicalDrive::isInstanceOf(name);
  }
};

// A controller with its number, vendor, name, serial and PCI slot; the
// objects added to it are deleted with it.
struct Controller {
  explicit Controller(unsigned long number, const std::string& vendor = "V", const std::string& name = "N",
                      const std::string& serial = "S", int slot = 3) {
    adapter->getAddr2().adapterID = number;
    setText(adapter->deviceVendor, vendor);
    setText(adapter->deviceName, name);
    setText(adapter->serialNumber, serial);
    adapter->physicalSlot = slot;
  }
  ~Controller() {
    adapter->deleteAllChildren();
  }

  Channel* addChannel(unsigned long id) {
    auto* channel = new Channel(adapter.get(), id, STORLIB_NS::EnumChannelType(0), STORLIB_NS::EnumSpeed(0));
    adapter->addChild(channel);
    return channel;
  }

  HardDrive* addDrive(Channel* channel, unsigned long device, const std::string& serial = "SER") {
    auto* drive = new HardDrive();
    drive->setAdapter(adapter.get());
    drive->setChannel(channel);
    drive->getAddr2().adapterID = adapter->getAddr2().adapterID;
    drive->getAddr2().channelID = channel != nullptr ? channel->getChannelID() : STORLIB_NS::STORID_UNSET;
    drive->getAddr2().deviceID = device;
    drive->setSerialNumber(serial.c_str());
    drive->setVendor("VEND");
    drive->setModel("MOD");
    (channel != nullptr ? static_cast<STORLIB_NS::RaidObject*>(channel) : adapter.get())->addChild(drive);
    return drive;
  }

  LogicalDrive* addLogicalDrive(unsigned long id, const std::string& name = "Data") {
    auto* drive = new LogicalDrive(adapter.get(), id);
    drive->setName(name.c_str());
    adapter->addChild(drive);
    return drive;
  }

  std::unique_ptr<Adapter> adapter = std::make_unique<Adapter>();
};

}  // namespace monitortest
