/*
 * Builds the snapshot node for a channel, either from a live Channel or from a "Channel" element,
 * and hangs its hard drives and enclosures below it. Both routes pass the owning adapter and this
 * channel to each child's constructor, so the adapter pointer set at construction must be right
 * before either build runs.
 */
#include "CIM_Providers/monitor/snapshot/NRMChannel.h"

#include <cstring>

#include "CIM_Providers/monitor/snapshot/NRMEnclosure.h"
#include "CIM_Providers/monitor/snapshot/NRMHardDrive.h"
#include "CIM_Providers/monitor/snapshot/NRMSES2Enclosure.h"
#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"

CIM_NAMESPACE_BEGIN

NRMChannel::NRMChannel(STORLIB_NS::Adapter* owner) { adapter = owner; }

NRMChannel::~NRMChannel() = default;

bool NRMChannel::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "NRMChannel") == 0) return true;
  return Channel::isInstanceOf(name);
}

// A null channel leaves the node unchanged. The whole address is copied from the live object, and
// child types other than the three tested are skipped.
void NRMChannel::build(STORLIB_NS::Channel* live) {
  if (live == nullptr) return;
  addr2 = live->getAddr2();
  channelType = live->getChannelType();
  for (STORLIB_NS::RaidObject* child : live->getChildren()) {
    if (child == nullptr) continue;
    if (child->isInstanceOf("HardDrive")) {
      auto* drive = new NRMHardDrive(adapter, this);
      drive->build(static_cast<STORLIB_NS::HardDrive*>(child));
      addChild(drive);
    } else if (child->isInstanceOf("Enclosure")) {
      auto* enclosure = new NRMEnclosure(adapter, this);
      enclosure->build(static_cast<STORLIB_NS::Enclosure*>(child));
      addChild(enclosure);
    } else if (child->isInstanceOf("SES2EnclosureDevice")) {
      auto* enclosure = new NRMSES2Enclosure(adapter, this);
      enclosure->build(static_cast<STORLIB_NS::SES2EnclosureDevice*>(child));
      addChild(enclosure);
    }
  }
}

void NRMChannel::build(STORLIB_NS::SimpleXmlParser& parser) {
  snapshot::readElement(parser, "Channel", *this, {"channelID"}, [this](STORLIB_NS::SimpleXmlParser& p) {
    if (std::strcmp(p.elementName, "HardDrive") == 0) {
      snapshot::readChild<NRMHardDrive>(p, *this, adapter, this);
      return true;
    }
    if (std::strcmp(p.elementName, "Enclosure") == 0) {
      snapshot::readChild<NRMEnclosure>(p, *this, adapter, this);
      return true;
    }
    // The element name differs from the type name "SES2EnclosureDevice" tested in the live build;
    // both lead to NRMSES2Enclosure.
    if (std::strcmp(p.elementName, "SESEnclosureDevice") == 0) {
      snapshot::readChild<NRMSES2Enclosure>(p, *this, adapter, this);
      return true;
    }
    return false;
  });
  // The adapter part of the address comes from the owner, whose own address must therefore be set
  // before its channels are read. Without an owner it is left alone.
  if (adapter != nullptr) addr2.adapterID = adapter->getAddr2().adapterID;
  channelType = static_cast<STORLIB_NS::EnumChannelType>(attributeList.GetLong("channelType"));
}

CIM_NAMESPACE_END
