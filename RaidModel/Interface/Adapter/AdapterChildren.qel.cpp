// Creating the controller's children while its element is read, and linking
// dedicated spares to their logical drives once everything is read.

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/BasicLogicalDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Logical/ChunkPairing.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASConnector.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Channels/SATAChannel.h"
#include "RaidModel/Interface/Channels/SCSIChannel.h"

STOR_NAMESPACE_BEGIN

// The parser stands on the channel's "typeName" attribute; the type name
// picks the class (a family's own class name contains its base's).
void Adapter::buildChannel(SimpleXmlParser& parser) {
  const char* type = parser.attrValue != nullptr ? parser.attrValue : "";
  Channel* channel = nullptr;
  if (std::strstr(type, "SCSIChannel") != nullptr) {
    channel = new SCSIChannel(this, parser);
  } else if (std::strstr(type, "SATAChannel") != nullptr) {
    channel = new SATAChannel(this, parser);
  } else if (std::strstr(type, "SASChannel") != nullptr) {
    channel = new SASChannel(this, parser);
  }
  if (channel != nullptr) addChild(channel);
}

void Adapter::buildChild(const char* element, SimpleXmlParser& parser, std::unique_ptr<ChunkPairing>& pairing) {
  if (std::strcmp(element, "LogicalDrive") == 0) {
    if (!pairing) pairing.reset(new ChunkPairing(this));
    addChild(new BasicLogicalDrive(this, parser, *pairing));
  } else if (std::strcmp(element, "SASPhy") == 0) {
    addChild(new SASPhy(parser));
  } else if (std::strcmp(element, "SASConnector") == 0) {
    addChild(new SASConnector(parser));
  }
}

namespace {

const int kSpareChunkType = 3;

bool isSpareChunkOf(const RaidObject* node, const HardDrive* drive) {
  if (!node->isInstanceOf("Chunk")) return false;
  const Chunk* chunk = static_cast<const Chunk*>(node);
  return chunk->getChunkType() == kSpareChunkType && chunk->getAddr2().channelID == drive->getAddr2().channelID &&
         chunk->getAddr2().deviceID == drive->getAddr2().deviceID;
}

// Deletes the spare chunks of the drive among the node's direct children.
void deleteSpareChunks(RaidObject* node, const HardDrive* drive) {
  std::vector<RaidObject*> chunks;
  node->getChildren(chunks, "Chunk", false, true);
  for (RaidObject* chunk : chunks) {
    if (isSpareChunkOf(chunk, drive)) node->deleteChild(chunk);
  }
}

}  // namespace

// A dedicated spare read from XML names its logical drives by number only;
// numbers that match no logical drive of this controller are dropped. Linking
// makes the spare chunk pair of each assignment anew, so the pairs that were
// read with the drive and its logical drives are deleted first: a saved and
// read configuration holds each spare chunk once.
void Adapter::linkDedicatedSpares() {
  std::vector<RaidObject*> logicalDrives;
  getChildren(logicalDrives, "LogicalDrive", false, true);
  // Every hard drive below the controller is in its index list, in document
  // order: no walk over the whole tree (mostly chunks) is needed to find them.
  for (HardDrive* drive : hardDriveList) {
    if (drive->getSpareType() != 2) continue;
    const std::vector<unsigned long> numbers = drive->takeAssignedPlaceholders();
    if (numbers.empty()) continue;
    deleteSpareChunks(drive, drive);
    for (unsigned long number : numbers) {
      for (RaidObject* logical : logicalDrives) {
        if (logical->getAddr2().logicalDriveID != number) continue;
        deleteSpareChunks(logical, drive);
        drive->addAssignedLogical(static_cast<LogicalDrive*>(logical));
      }
    }
  }
}

STOR_NAMESPACE_END
