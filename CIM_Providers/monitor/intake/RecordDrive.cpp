/*
 * Finds the object at a record's channel and device, taking the controller number from the adapter
 * and not from the record, and checks the object's class before the cast to a hard drive.
 */
#include "CIM_Providers/monitor/intake/RecordDrive.h"

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

CIM_NAMESPACE_BEGIN

STORLIB_NS::HardDrive* recordDrive(STORLIB_NS::Adapter* adapter, const RezEventNRM& record) {
  if (adapter == nullptr) return nullptr;
  STORLIB_NS::Addr address;
  address.adapterID = adapter->getAddr2().adapterID;
  address.channelID = record.address.channelID;
  address.deviceID = record.address.deviceID;
  STORLIB_NS::RaidObject* found = adapter->getObject(address);
  return found != nullptr && found->isInstanceOf("HardDrive") ? static_cast<STORLIB_NS::HardDrive*>(found) : nullptr;
}

CIM_NAMESPACE_END
