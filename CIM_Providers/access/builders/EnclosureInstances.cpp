// An SES-2 enclosure's own instance (type 7) and one instance per SES
// element (type 8): status, description, SAS details, the drives seated in
// a slot and the element's SAS PHYs.
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/PropertyRows.h"
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

// Fills an enclosure's instance and caches one instance for each of its SES elements.
// updateEnclosureInformation writes the enclosure's rows for its caller to store, then calls
// initSESData, which walks the elements and stores them itself. Drives are tied to slots by
// comparing element pointers, so drives and enclosure must come from the same tree. Exceptions end
// the work early but do not reach the caller, and whatever was written or stored by then is kept.
ACCESS_NAMESPACE_BEGIN

namespace {

using namespace STORLIB_NS;

constexpr int kEnclosureStatusPage = 2;
constexpr unsigned int kArrayDeviceSlot = 23;
constexpr unsigned short kSes2VersionDescriptor = 0x03E0;
constexpr unsigned char kSasProtocolIdentifier = 6;

// Keeps the low 16 bits of an ID, so 65537 becomes 1. IDs up to 65535 pass unchanged.
unsigned low16(STORID_T id) { return static_cast<uint16_t>(id); }

// Control characters and bytes above 0x7F are dropped from a descriptor.
std::string printableDescriptor(const char* text) {
  std::string kept;
  for (const char* at = text; at != nullptr && *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    // A descriptor such as Fan, tab, 1 comes out as Fan1: dropped bytes leave no gap. A null text
    // gives an empty string.
    if (byte >= 0x20 && byte <= 0x7F) kept.push_back(*at);
  }
  return kept;
}

// Collects the drives once for the whole element walk, so the tree is not filtered again for every
// slot. A null controller gives an empty list, and the slots are then stored without drives.
std::vector<HardDrive*> hardDrivesOf(RaidObject* controller) {
  std::vector<HardDrive*> drives;
  if (controller == nullptr) return drives;
  FilterCollection collection(controller);
  collection.apply("HardDrive", false);
  for (unsigned long i = 0; i < collection.size(); ++i) {
    drives.push_back(static_cast<HardDrive*>(collection.elementAt(static_cast<int>(i))));
  }
  return drives;
}

// The SES element of the slot that holds the drive; null for a drive without
// a controller attachment.
const SESElement* slotOf(const HardDrive* drive) {
  Serializable* attachment = drive->pAttachment;
  if (attachment == nullptr || !attachment->isInstanceOf("QelPhysicalDeviceAttach")) return nullptr;
  return static_cast<QelPhysicalDeviceAttach*>(attachment)->sesElement;
}

void addSeatedDrives(const SESElement* element, const std::vector<HardDrive*>& drives,
                     rezCIMInstanceWrapper& instance) {
  for (HardDrive* drive : drives) {
    // Drives without an attachment yield null here and never match, since the walk passes only
    // elements that are not null.
    if (slotOf(drive) != element) continue;
    const Addr& address = drive->getAddr2();
    add(instance, "EnclosureID", static_cast<unsigned short>(drive->getEnclosureID()));
    // Has to equal the DDDeviceID written by addIdentityAndExtentSize, for example 0_1_12, so that
    // a client can go from slot to drive. The two forms agree for IDs up to 65535.
    add(instance, "AttachedDiskDeviceID", formatName("%u_%u_%u", low16(address.getAdapterID()),
                                                     low16(address.getChannelID()), low16(address.getDeviceID())));
  }
}

// Adds the SAS rows for the two element classes that carry such details; other elements get none.
// Both branches write the same property names, so readers need not know which class supplied them.
void addSasDetails(SESElement* element, rezCIMInstanceWrapper& instance) {
  if (element->isInstanceOf("SESArrayDeviceSAS")) {
    // The cast goes to the concrete class first, because the details are reached through that
    // class and not through SESElement.
    const SESSasDetails& sas = *static_cast<SESArrayDeviceSAS*>(element);
    add(instance, "ProtocolIdentifier", kSasProtocolIdentifier);
    add(instance, "elementIndex", static_cast<unsigned int>(sas.elementIndex));
    add(instance, "NotAllPhys", sas.notAllPhys);
    add(instance, "Invalid", sas.invalid);
    add(instance, "Eip", sas.eip);
    add(instance, "descriptorType", static_cast<unsigned int>(sas.descriptorType));
    add(instance, "BayNumber", static_cast<unsigned int>(sas.bayNumber));
  } else if (element->isInstanceOf("SESDeviceSAS")) {
    const SESSasDetails& sas = *static_cast<SESDeviceSAS*>(element);
    add(instance, "ProtocolIdentifier", kSasProtocolIdentifier);
    add(instance, "NotAllPhys", sas.notAllPhys);
    add(instance, "Invalid", sas.invalid);
    add(instance, "elementIndex", static_cast<unsigned int>(sas.elementIndex));
    add(instance, "Eip", sas.eip);
    add(instance, "descriptorType", static_cast<unsigned int>(sas.descriptorType));
    add(instance, "BayNumber", static_cast<unsigned int>(sas.bayNumber));
  }
}

// Needs no test for an empty instance, unlike storeWhenFilled: the walk gives each element its ID
// and keys before it gets here.
void storeElement(rezCIMInstanceWrapper& instance) {
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  if (cache == nullptr) return;
  // The walk empties the element before its next use: it is stored itself,
  // and the next one gets room for as many properties.
  const uint32_t count = instance.getPropertyCount();
  cache->addObjInstance(QEL_OBJ_SES_ELEMENT, std::move(instance));
  instance.reserveProperties(count);
}

}  // namespace

// Pushes one PHY onto the element's arrays. Called once per PHY with the same names, it keeps
// position n of each array on the same PHY, so a new field must be pushed for every PHY, not just
// for some. The pointer must not be null.
void addphyInfo(rezCIMInstanceWrapper& instance, SASPhy* phy) {
  instance.rezPushBack("PhyId", static_cast<unsigned int>(phy->getPhyID()));
  instance.rezPushBack("SASaddress", std::string(phy->getSASaddress()));
  instance.rezPushBack("AttachedPhyId", static_cast<unsigned int>(phy->attachedPhyID));
  instance.rezPushBack("AttachedSASaddress", std::string(phy->getAttachedSASaddress()));
  instance.rezPushBack("InitiatorProtocols", phy->initiatorProtocols);
  instance.rezPushBack("TargetProtocols", phy->targetProtocols);
  instance.rezPushBack("AttachedInitiatorProtocols", phy->attachedInitiatorProtocols);
  instance.rezPushBack("AttachedTargetProtocols", phy->attachedTargetProtocols);
  instance.rezPushBack("AttachedDeviceType", static_cast<unsigned int>(phy->attachedDeviceType));
}

void initSESData(SES2EnclosureDevice* enclosure, rezCIMInstanceWrapper&) {
  // An enclosure that does not support diagnostic page 2 gets no element instances, though its own
  // instance is still stored.
  if (!enclosure->supportsDiagnosticPage(kEnclosureStatusPage)) return;
  try {
    const std::vector<HardDrive*> drives = hardDrivesOf(controllerAbove(enclosure));
    const Addr& address = enclosure->getAddr2();
    const auto adapterId = static_cast<unsigned>(address.getAdapterID());
    const auto channelId = static_cast<unsigned>(address.getChannelID());
    const auto deviceId = static_cast<unsigned>(address.getDeviceID());
    rezCIMInstanceWrapper element;
    unsigned short slotNumber = 0;
    // The index has no upper bound; the first null element ends the walk. It counts elements of
    // all types and becomes the last part of their IDs.
    for (unsigned long i = 0;; ++i) {
      SESElement* ses = enclosure->getSESElement(i);
      if (ses == nullptr) break;
      // Emptying is essential here, because addphyInfo appends: PHYs left from the previous
      // element would show up in this one.
      element.removeAllProperties();
      if (ses->getType() == kArrayDeviceSlot) {
        // Only array device slots are numbered, starting at 0. If elements 0 and 2 are slots and
        // element 1 is not, the slots get Number 0 and 1 while their IDs end in 0 and 2.
        add(element, "Number", slotNumber++);
        addSeatedDrives(ses, drives, element);
      }
      // The first three parts equal the enclosure's Tag, so element 3 of enclosure 0_1_20 is
      // 0_1_20_3.
      const std::string id = formatName("%u_%u_%u_%u", adapterId, channelId, deviceId, static_cast<unsigned>(i));
      add(element, "InstanceID", id);
      addKey(element, "SystemName", id);
      addKey(element, "DeviceID", id);
      addKey(element, "CreationClassName", "QEL_SESElement");
      addKey(element, "SystemCreationClassName", "QEL_EnclosureChasis");
      add(element, "ElementStatus", static_cast<unsigned int>(ses->getStatus()));
      add(element, "ElementDesc", printableDescriptor(ses->getDescriptor()));
      add(element, "ElementType", static_cast<unsigned short>(ses->getType()));
      // Has its own handler so that trouble with one element's SAS details does not reach the
      // outer one, which would end the walk for the remaining elements.
      try {
        addSasDetails(ses, element);
      } catch (...) {
        // The element is stored without its SAS details.
      }
      std::vector<RaidObject*> phys;
      // Children are gathered afresh for each element into a new vector, so PHYs of different
      // elements do not mix.
      ses->getChildren(phys, "SASPhy", false, true);
      for (RaidObject* phy : phys) addphyInfo(element, static_cast<SASPhy*>(phy));
      storeElement(element);
    }
  } catch (...) {
    // The elements stored so far stay; the walk ends here.
  }
}

// Adds the enclosure's rows to an instance the caller has emptied and will store. The keys go in
// first, so an exception in a later row still leaves an instance that can be identified.
void updateEnclosureInformation(SES2EnclosureDevice* enclosure, rezCIMInstanceWrapper& instance) {
  try {
    const Addr& address = enclosure->getAddr2();
    addKey(instance, "CreationClassName", "QEL_Enclosure");
    addKey(instance, "Tag", formatName("%u_%u_%u", static_cast<unsigned>(address.getAdapterID()),
                                       static_cast<unsigned>(address.getChannelID()),
                                       static_cast<unsigned>(address.getDeviceID())));
    add(instance, "DeviceType", static_cast<unsigned int>(enclosure->getDeviceType()));
    add(instance, "ChannelID", static_cast<unsigned int>(address.getChannelID()));
    add(instance, "Device", static_cast<unsigned int>(address.getDeviceID()));
    add(instance, "EnclosureID", static_cast<unsigned int>(enclosure->getEnclosureID()));
    add(instance, "Manufacturer", std::string(enclosure->getVendor()));
    add(instance, "Model", std::string(enclosure->getModel()));
    add(instance, "WWN", std::string(enclosure->getWwn()));
    add(instance, "SerialNumber", std::string(enclosure->getSerialNumber()));
    add(instance, "Firmware", std::string(enclosure->getFirmwareLevel()));
    add(instance, "MaxSpeed", static_cast<unsigned short>(enclosure->getNegotiatedSpeed()));
    add(instance, "NegotiatedSpeed", static_cast<unsigned short>(enclosure->getNegotiatedSpeed()));
    add(instance, "EnclosureLogicalID", std::string(enclosure->getEnclosureKey()));
    add(instance, "SESVersionDescriptor", kSes2VersionDescriptor);
    // Called last, when the enclosure's own rows are complete, so a failure in the element walk
    // cannot cost any of them.
    initSESData(enclosure, instance);
  } catch (...) {
    // The walk stores what was written so far.
  }
}

ACCESS_NAMESPACE_END
