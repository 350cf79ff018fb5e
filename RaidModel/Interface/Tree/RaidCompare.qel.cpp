/*
 * Compares two nodes by the identifiers in their addresses, by the channel a device belongs to, or
 * by a container number. The functions serve as std::sort predicates: equal keys give false in
 * both directions. Neither argument may be null, and the kinds that are cast must already have
 * been filtered.
 */
#include "RaidModel/Interface/Tree/RaidCompare.h"

#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Logical/PreservedLogicalDrive.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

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
  // The device number counts only within one channel: channel 0, device 9 comes before channel 1,
  // device 2, but on the same channel device 2 comes before device 9.
  if (x.channelID != y.channelID) return x.channelID < y.channelID;
  return x.deviceID < y.deviceID;
}

namespace {
// The channel number of a device's channel; a device read without one is
// ordered by the channel of its own address.
unsigned long deviceChannelID(const RaidObject* device) {
  // The cast is unchecked, so only PhysicalDevice nodes may come here.
  const Channel* channel = static_cast<const PhysicalDevice*>(device)->getChannel();
  return channel != nullptr ? channel->getAddr2().channelID : device->getAddr2().channelID;
}
}  // namespace

bool comparePhysicalDevices(const RaidObject* a, const RaidObject* b) {
  // Each side resolves its channel separately, so a device with a channel object and one without
  // can still be compared.
  unsigned long channelA = deviceChannelID(a);
  unsigned long channelB = deviceChannelID(b);
  if (channelA != channelB) return channelA < channelB;
  return a->getAddr2().deviceID < b->getAddr2().deviceID;
}

// Both nodes must be PreservedLogicalDrive records, since the key is a field of that class and not
// part of the address.
bool comparePreservedLogicalDrive(const RaidObject* a, const RaidObject* b) {
  return static_cast<const PreservedLogicalDrive*>(a)->containerNumber <
         static_cast<const PreservedLogicalDrive*>(b)->containerNumber;
}

STOR_NAMESPACE_END
