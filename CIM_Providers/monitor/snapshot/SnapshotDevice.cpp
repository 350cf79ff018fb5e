/*
 * Transfers the values common to snapshot devices, from a live device or from the attributes of an
 * element already read. The two functions cover the same fields, so a new field needs a line in
 * each. They touch neither children nor the links to adapter and channel.
 */
#include "CIM_Providers/monitor/snapshot/SnapshotDevice.h"

#include <cstring>

#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"

CIM_NAMESPACE_BEGIN

namespace snapshot {

void copyDeviceFields(STORLIB_NS::PhysicalDevice& to, const STORLIB_NS::PhysicalDevice& from) {
  // Copies the whole address at once, device number included.
  to.getAddr2() = from.getAddr2();
  to.deviceType = from.deviceType;
  // Both sides are PhysicalDevice, so the array sizes agree and each text is copied with all its
  // bytes, terminator included.
  std::memcpy(to.vendor, from.vendor, sizeof(to.vendor));
  std::memcpy(to.model, from.model, sizeof(to.model));
  std::memcpy(to.serialNumber, from.serialNumber, sizeof(to.serialNumber));
  std::memcpy(to.firmwareLevel, from.firmwareLevel, sizeof(to.firmwareLevel));
  std::memcpy(to.fruNumber, from.fruNumber, sizeof(to.fruNumber));
  std::memcpy(to.wwn, from.wwn, sizeof(to.wwn));
  to.state = from.state;
  to.interfaceType = from.interfaceType;
  to.wwn0 = from.wwn0;
  to.wwn1 = from.wwn1;
  to.sataPort = from.sataPort;
}

void takeDeviceAttributes(STORLIB_NS::PhysicalDevice& device) {
  // The list must already be filled by readElement; this function does not touch the parser.
  const STORLIB_NS::XmlAttributeList_C& list = device.attributeList;
  // The numbers come from the linked objects, not from attributes. Without a link, the address
  // keeps what it holds. The device number is not set here: the caller names "deviceID" to
  // readElement for that.
  if (device.getAdapter() != nullptr) device.getAddr2().adapterID = device.getAdapter()->getAddr2().adapterID;
  if (device.getChannel() != nullptr) device.getAddr2().channelID = device.getChannel()->getChannelID();
  device.deviceType = static_cast<STORLIB_NS::EnumPhysicalDeviceType>(list.GetLong("deviceType"));
  takeText(list, "vendor", device.vendor);
  takeText(list, "model", device.model);
  takeText(list, "serialNumber", device.serialNumber);
  takeText(list, "firmwareLevel", device.firmwareLevel);
  takeText(list, "fruNumber", device.fruNumber);
  takeText(list, "wwn", device.wwn);
  device.state = static_cast<STORLIB_NS::EnumPhysicalDeviceState>(list.GetLong("state"));
  device.interfaceType = static_cast<STORLIB_NS::EnumChannelType>(list.GetLong("interfaceType"));
  // Read as a signed number and then cast, which keeps the bit pattern: -1 becomes the word with
  // all 64 bits set.
  device.wwn0 = static_cast<uint64_t>(list.GetLong("wwn0"));
  device.wwn1 = static_cast<uint64_t>(list.GetLong("wwn1"));
  device.sataPort = static_cast<int32_t>(list.GetLong("sataPort"));
}

}  // namespace snapshot

CIM_NAMESPACE_END
