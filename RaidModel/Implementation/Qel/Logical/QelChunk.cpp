/*
 * Keeps a drive's chunk together with the controller's partition record and lets the record's type
 * word override the state the caller passes in. A replica copies the state its source already
 * holds, so it doesn't derive it from the type again. Output starts with the base chunk's values,
 * followed by selected words read from the record by byte offset.
 */
#include "RaidModel/Implementation/Qel/Logical/QelChunk.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Serialization/Writer.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

namespace {

// Byte offsets of 32-bit words in partitionInfo.bytes. They must match the record's layout, since
// a wrong offset would still read a plausible number.
enum : size_t {
  PI_TYPE = 72, PI_PRIMARY_TYPE = 76, PI_PRIMARY_NUMBER = 80, PI_SECONDARY_TYPE = 92, PI_SECONDARY_NUMBER = 96,
  PI_READ_ONLY = 108, PI_MIRROR_SLAVE = 112, PI_BAD_BLOCKS = 116
};
constexpr uint32_t kPartitionRebuilding = 3;
constexpr int kChunkStateFailed = 2, kChunkStateRebuilding = 1;

}  // namespace

QelChunk::QelChunk(const REZ_PARTITION_INFO* info, RaidObject* provider, LogicalDrive* consumer,
                   unsigned long long start, unsigned long long count, EnumChunkType type, unsigned long group,
                   EnumChunkState state, unsigned long groupPosition, unsigned long groupSize)
    : Chunk(provider, consumer, start, count, type, group, state, groupPosition, groupSize) {
  // With a null record the type word reads 0, which matches no case below, so the state given to
  // the base constructor stands.
  if (info != nullptr) partitionInfo = *info;
  // This runs after the base constructor, so the record wins over the state argument: type 5 makes
  // the state 2 and type 3 makes it 1, whatever was passed.
  switch (recordU32(partitionInfo.bytes, PI_TYPE)) {
    case 2:
    case 4:
    case 5:
    case 7:
      chunkState = EnumChunkState(kChunkStateFailed);
      break;
    case kPartitionRebuilding:
      chunkState = EnumChunkState(kChunkStateRebuilding);
      break;
    default:
      break;
  }
}

QelChunk::QelChunk(QelAdapter*, const QelChunk* source, LogicalDrive* consumerIN, HardDrive* providerIN) {
  startSector = source->startSector;
  numSectors = source->numSectors;
  group = source->group;
  groupPosition = source->groupPosition;
  groupSize = source->groupSize;
  chunkType = source->chunkType;
  chunkState = source->chunkState;
  enclosureID = source->enclosureID;
  slotID = source->slotID;
  addr2.channelID = source->addr2.channelID;
  addr2.deviceID = source->addr2.deviceID;
  partitionInfo = source->partitionInfo;
  // The links come from the arguments and not from the source, so the replica is attached to the
  // copied drives instead of the originals.
  setProvider(providerIN);
  setConsumer(consumerIN);
}

QelChunk::~QelChunk() {}

bool QelChunk::isInstanceOf(const char* name) const { return isClassName(name, "QelChunk") || Chunk::isInstanceOf(name); }

const char* QelChunk::typeName() const { return "QelChunk"; }

void QelChunk::writeTo(Writer* w) const {
  Chunk::writeTo(w);
  const unsigned char* p = partitionInfo.bytes;
  // The type words are written signed and the numbers and counts unsigned, so a type of 0xFFFFFFFF
  // appears as -1.
  w->writeInt("rezPartitionType", static_cast<int>(recordU32(p, PI_TYPE)));
  w->writeInt("rezPrimaryContainerType", static_cast<int>(recordU32(p, PI_PRIMARY_TYPE)));
  w->writeUInt("rezPrimaryContainerNum", recordU32(p, PI_PRIMARY_NUMBER));
  w->writeInt("rezSecondaryContainerType", static_cast<int>(recordU32(p, PI_SECONDARY_TYPE)));
  w->writeUInt("rezSecondaryContainerNum", recordU32(p, PI_SECONDARY_NUMBER));
  w->writeBool("rezReadOnly", recordU32(p, PI_READ_ONLY) != 0);
  w->writeBool("rezMirrorSlaveSpace", recordU32(p, PI_MIRROR_SLAVE) != 0);
  w->writeUInt("rezBadBlockCount", recordU32(p, PI_BAD_BLOCKS));
}

void QelChunk::writeToXML(Writer* w) const { Chunk::writeToXML(w); }

STOR_NAMESPACE_END
