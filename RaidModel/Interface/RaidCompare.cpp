/*
 * Supplies less-than tests for sorting tree nodes by their IDs. Each is strict, so equal nodes
 * give false both ways, as standard sorting requires, and both pointers must be non-null.
 */
#include "RaidModel/Interface/RaidCompare.h"

#include "RaidModel/Interface/PreservedLogicalDrive.h"
#include "RaidModel/Interface/RaidObject.h"

STOR_NAMESPACE_BEGIN

bool compareAdapters(const RaidObject* a, const RaidObject* b) {
  return a->getAddr2().adapterID < b->getAddr2().adapterID;
}

bool compareArrays(const RaidObject* a, const RaidObject* b) { return a->getAddr2().arrayID < b->getAddr2().arrayID; }

bool compareLogicalDrives(const RaidObject* a, const RaidObject* b) {
  return a->getAddr2().logicalDriveID < b->getAddr2().logicalDriveID;
}

bool compareChannels(const RaidObject* a, const RaidObject* b) {
  return a->getAddr2().channelID < b->getAddr2().channelID;
}

bool compareChunks(const RaidObject* a, const RaidObject* b) {
  const Addr2& x = a->getAddr2();
  const Addr2& y = b->getAddr2();
  // The channel decides first and the device only breaks ties: channel 0, device 5 comes before
  // channel 1, device 2.
  if (x.channelID != y.channelID) return x.channelID < y.channelID;
  return x.deviceID < y.deviceID;
}

bool comparePreservedLogicalDrive(const RaidObject* a, const RaidObject* b) {
  // The casts are unchecked, so both nodes must really be PreservedLogicalDrive objects.
  return static_cast<const PreservedLogicalDrive*>(a)->containerNumber <
         static_cast<const PreservedLogicalDrive*>(b)->containerNumber;
}

STOR_NAMESPACE_END
