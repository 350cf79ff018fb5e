/*
 * Builds RAID object trees in memory, so a test can walk them without a real controller. Each add
 * method makes one node, fills it with fixed values or values worked out from its number, hangs it
 * under its parent and returns a plain pointer for further calls. Parents therefore have to exist
 * first: controller, then channel, then drive or enclosure, then PHYs and elements.
 * buildTwoControllers follows that order to lay out one fixed tree.
 */
#pragma once
// A controller tree for the snapshot, task and detection tests: controllers
// with SAS and SATA channels, drives with PHYs, logical drives, a SAF-TE
// enclosure with its pages, an SES-2 enclosure with elements and PHYs, all
// with settable fields. The system deletes everything added to it.

#include <cstring>
#include <memory>
#include <string>

#include "ModelObjects.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteConfig.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteStatus.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "support/ConfigurationTree.h"

namespace monitortest {

using STORLIB_NS::Enclosure;
using STORLIB_NS::SASPhy;
using STORLIB_NS::SES2EnclosureDevice;
using STORLIB_NS::SESElement;

// The tree hangs from the system member. The pointers returned by the methods are borrowed: a test
// must neither delete them nor use them once the builder is gone.
class TreeBuilder {
 public:
  ~TreeBuilder() { system.deleteAllChildren(); }

  // Name and slot follow from the number: controller 1 is MODEL-1 in slot 3.
  FamilyAdapter* addController(unsigned long number, const std::string& serial) {
    auto* adapter = new FamilyAdapter();
    adapter->getAddr2().adapterID = number;
    setText(adapter->serialNumber, serial);
    setText(adapter->deviceVendor, "VENDOR");
    setText(adapter->deviceName, "MODEL-" + std::to_string(number));
    adapter->physicalSlot = static_cast<int>(number) + 2;
    system.addChild(adapter);
    return adapter;
  }

  // Channel type 4 is SAS, 1 SATA.
  Channel* addChannel(Adapter* adapter, unsigned long id, int type) {
    auto* channel = new Channel(adapter, id, STORLIB_NS::EnumChannelType(type), STORLIB_NS::EnumSpeed(0));
    adapter->addChild(channel);
    return channel;
  }

  // The channel must not be null, since the drive is hung under it. The size grows with the device
  // number, so device 3 gets 1000003 and drives with different numbers stay distinguishable.
  HardDrive* addDrive(Adapter* adapter, Channel* channel, unsigned long device, const std::string& serial) {
    auto* drive = new HardDrive();
    drive->setAdapter(adapter);
    drive->setChannel(channel);
    drive->getAddr2().deviceID = device;
    drive->setSerialNumber(serial.c_str());
    drive->setVendor("VEND");
    drive->setModel("MOD");
    drive->size = 1000000 + device;
    channel->addChild(drive);
    return drive;
  }

  // The parent can be any model object; buildTwoControllers passes a drive, an SES element and a
  // controller. The attached PHY number is one above the PHY's own, so mixing up the two shows:
  // PHY 2 gets 3.
  SASPhy* addPhy(STORLIB_NS::RaidObject* parent, unsigned long phy, const char* address) {
    auto* node = new SASPhy();
    node->getAddr2().sasPhyID = phy;
    node->setSASaddress(address);
    node->attachedPhyID = phy + 1;
    node->phyChangeCount = 3;
    parent->addChild(node);
    return node;
  }

  // Space and bad-block count come from the id: drive 0 gets 4096 and 0, drive 2 gets 12288 and 2.
  FamilyLogicalDrive* addLogicalDrive(Adapter* adapter, unsigned long id, uint64_t uniqueID, const std::string& name) {
    auto* drive = new FamilyLogicalDrive(adapter, id);
    drive->setName(name.c_str());
    drive->uniqueID = uniqueID;
    drive->raidLevel = STORLIB_NS::EnumRaidLevel(5);
    drive->dataSpace = 4096 * (id + 1);
    drive->badBlockCount = static_cast<int>(id);
    drive->blockSize = 512;
    adapter->addChild(drive);
    return drive;
  }

  // A SAF-TE enclosure with valid pages: fans, power supplies and slots.
  Enclosure* addSafteEnclosure(Adapter* adapter, Channel* channel, unsigned long device, int fans, int supplies) {
    auto* enclosure = new Enclosure();
    enclosure->setAdapter(adapter);
    enclosure->setChannel(channel);
    enclosure->getAddr2().deviceID = device;
    enclosure->setVendor("ENCL");
    auto* config = new STORLIB_NS::SafteConfig();
    config->setFanCount(static_cast<unsigned short>(fans));
    config->setPowerSupplyCount(static_cast<unsigned short>(supplies));
    config->setDeviceSlotCount(8);
    auto* status = new STORLIB_NS::SafteStatus();
    // Clearing has to come first, because the status values set below must outlast it.
    status->clearFields();
    for (int i = 0; i < fans; ++i) status->fanStatus[i] = 0;
    // With four fans the statuses read 0, 1, 0, 0, so a mixed-up index shows. Index 1 is written
    // whatever the count, so pass at least two fans.
    status->fanStatus[1] = 1;
    status->powerSupplyStatus[0] = 0x10;
    status->slotDeviceID[3] = 9;
    status->tempFlags2 = 4;
    enclosure->setSafteConfig(config);
    enclosure->setSafteStatus(status);
    enclosure->setSafteDataValid(true);
    channel->addChild(enclosure);
    return enclosure;
  }

  SES2EnclosureDevice* addSesEnclosure(Adapter* adapter, Channel* channel, unsigned long device) {
    auto* enclosure = new SES2EnclosureDevice();
    enclosure->setAdapter(adapter);
    enclosure->setChannel(channel);
    enclosure->getAddr2().deviceID = device;
    enclosure->setVendor("SESV");
    enclosure->sesDataValid = true;
    channel->addChild(enclosure);
    return enclosure;
  }

  SESElement* addElement(SES2EnclosureDevice* enclosure, unsigned int type, unsigned long status, const std::string& text) {
    // The constructor takes status, text, type, while this method takes type, status, text; keep
    // the two numbers in their places.
    auto* element = new SESElement(status, text, type);
    enclosure->addChild(element);
    return element;
  }

  testsupport::ReadSystem system;
};

// Two controllers: SAS and SATA channels, drives with PHYs, logical drives,
// SAF-TE and SES-2 enclosures with PHYs, and a controller PHY.
inline void buildTwoControllers(TreeBuilder& tree) {
  FamilyAdapter* first = tree.addController(0, "SER-A");
  first->batStatus = 5;
  first->automaticFailOver = false;
  first->ddrCachePreservationEnabled = true;
  first->dataScrubRate = 7;
  first->heatSensorTemperature = -5;
  first->heatSensorThresholdHi = 70;
  first->maxTopLevelLogicalDrives = 32;
  first->rescanIndicator = 0xFFFE;
  Channel* sas = tree.addChannel(first, 0, 4);
  HardDrive* drive = tree.addDrive(first, sas, 1, "D1");
  tree.addPhy(drive, 0, "5000C500A");
  tree.addSafteEnclosure(first, sas, 6, 4, 2);
  SES2EnclosureDevice* ses = tree.addSesEnclosure(first, sas, 7);
  // This text and the next carry <, > and &, which have a special meaning in XML.
  tree.addElement(ses, 3, 1, "Fan <1>");
  SESElement* power = tree.addElement(ses, 2, 2, "PSU & 2");
  tree.addPhy(power, 1, "5000C500B");
  tree.addLogicalDrive(first, 0, 0xABCD, "Data");
  // This id needs more than 32 bits; cut to 32 it would read 0x34567890.
  tree.addLogicalDrive(first, 1, 0x1234567890ULL, "Big");
  tree.addPhy(first, 2, "5000C500C");

  // Channel, device and logical-drive numbers go on from the first controller without repeating,
  // so each number points to one controller only.
  FamilyAdapter* second = tree.addController(1, "SER-B");
  Channel* sata = tree.addChannel(second, 1, 1);
  tree.addDrive(second, sata, 3, "D3");
  tree.addLogicalDrive(second, 2, 0x77, "Logs");
}

}  // namespace monitortest
