#pragma once
// Orderings of tree nodes by their kind's natural key, for
// FilterCollection::sort: true when the first orders strictly before the
// second. Identifiers are compared as unsigned numbers.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class RaidObject;

bool compareAdapters(const RaidObject* a, const RaidObject* b);
bool compareArrays(const RaidObject* a, const RaidObject* b);
bool compareLogicalDrives(const RaidObject* a, const RaidObject* b);
bool compareChannels(const RaidObject* a, const RaidObject* b);
// channelID, then deviceID of the chunk's own address.
bool compareChunks(const RaidObject* a, const RaidObject* b);
// channelID of each device's channel, then the device's own deviceID.
bool comparePhysicalDevices(const RaidObject* a, const RaidObject* b);
// containerNumber of two preserved-cache records.
bool comparePreservedLogicalDrive(const RaidObject* a, const RaidObject* b);

STOR_NAMESPACE_END
