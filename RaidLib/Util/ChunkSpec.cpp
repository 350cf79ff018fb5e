/*
 * Builds and edits one chunk description, which names either a logical drive or a channel and
 * device pair. The constructors store the given values without checking them; the setters clear
 * the other form.
 */
#include "RaidLib/Util/ChunkSpec.h"

#include "RaidLib/Util/AddrType.h"

STOR_NAMESPACE_BEGIN

ChunkSpec::ChunkSpec() { reset(); }

ChunkSpec::ChunkSpec(unsigned long channel, unsigned long device, unsigned long long startIN,
                     unsigned long long countIN, unsigned long groupIN, EnumChunkType typeIN)
    : logicalID(STORID_UNSET),
      channelID(channel),
      deviceID(device),
      start(startIN),
      count(countIN),
      group(groupIN),
      type(typeIN) {}

ChunkSpec::ChunkSpec(chunkspec c)
    : logicalID(c.logicalID),
      channelID(c.channelID),
      deviceID(c.deviceID),
      start(c.start),
      count(c.count),
      group(c.group),
      type(static_cast<EnumChunkType>(c.type)) {}

void ChunkSpec::reset() {
  logicalID = channelID = deviceID = STORID_UNSET;
  start = count = 0;
  group = 0;
  type = static_cast<EnumChunkType>(0);
}

void ChunkSpec::setLogicalID(unsigned long id) {
  logicalID = id;
  if (id != STORID_UNSET) channelID = deviceID = STORID_UNSET;
}

// Both parts must be set before the logical ID is dropped: channel 0 with device 5 clears it,
// while an unset device leaves it. 0 counts as set.
void ChunkSpec::setHardDriveID(unsigned long channel, unsigned long device) {
  channelID = channel;
  deviceID = device;
  if (channel != STORID_UNSET && device != STORID_UNSET) logicalID = STORID_UNSET;
}

STOR_NAMESPACE_END
