#pragma once
// QelChunk: the part of one hard drive that belongs to one logical drive,
// with the controller's record of that partition, which the configuration
// shows beside the chunk's own values.

#include "RaidModel/Interface/Logical/Chunk.h"
#include "rezapi/exports/containers/info/RezPartitionInfo.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;
class HardDrive;

class QelChunk : public Chunk {
 public:
  // The chunk from the values and a copy of the record (zero when null); a
  // partition the controller reports as unusable or rebuilding sets the
  // chunk's state.
  QelChunk(const REZ_PARTITION_INFO* info, RaidObject* provider, LogicalDrive* consumer, unsigned long long start,
           unsigned long long count, EnumChunkType type, unsigned long group, EnumChunkState state,
           unsigned long groupPosition, unsigned long groupSize);
  // A replica for a copied logical drive on its copied hard drive.
  QelChunk(QelAdapter* adapter, const QelChunk* source, LogicalDrive* consumer, HardDrive* provider);
  ~QelChunk() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;

  REZ_PARTITION_INFO partitionInfo{};
};

STOR_NAMESPACE_END
