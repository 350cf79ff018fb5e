#pragma once
#include "RaidLib/Util/StorFlavour.h"
#if defined(STOR_FLAVOUR_ZELT)
#include "RaidModel/Interface/Logical/Chunk.zelt.h"
#else
// Chunk: one extent of storage that a logical drive uses, a run of sectors on
// a provider (a hard drive or, for nested drives, another logical drive).
// Every extent in use exists twice, as a child of the providing hard drive and
// as a child of the consuming logical drive, with equal addresses; once linked
// both name the same provider and consumer. Neither pointer is owned.

#include <cstdint>

#include "RaidLib/Util/EnumTaskValues.h"
#include "RaidModel/Interface/Logical/LogicalDriveEnums.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class HardDrive;
class LogicalDrive;
class PhysicalDevice;
class SimpleXmlParser;

class Chunk : public RaidObject {
 public:
  Chunk();
  // A free extent of a hard drive: no provider or consumer.
  Chunk(unsigned long channelID, unsigned long deviceID, unsigned long long startSector,
        unsigned long long numSectors, unsigned long reserved, unsigned long group, EnumChunkType type,
        EnumChunkState chunkState, unsigned long groupPosition, unsigned long groupSize);
  Chunk(RaidObject* provider, LogicalDrive* consumer, unsigned long long startSector, unsigned long long numSectors,
        EnumChunkType type, unsigned long group, EnumChunkState chunkState, unsigned long groupPosition,
        unsigned long groupSize);
  // Reads a Chunk element; the parser stands on its start event and is left
  // on its end event.
  Chunk(RaidObject* provider, LogicalDrive* consumer, SimpleXmlParser& parser);
  Chunk(const Chunk& other);
  Chunk& operator=(const Chunk& other);
  ~Chunk() override;

  // Same extent, reserved count and group.
  bool operator==(const Chunk& other) const;
  bool operator!=(const Chunk& other) const;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;

  RaidObject* getProvider() const { return provider; }
  HardDrive* getProviderHardDrive() const { return providerHardDrive; }
  LogicalDrive* getProviderLogical() const { return providerLogical; }
  LogicalDrive* getConsumer() const { return consumer; }
  unsigned long long getStartSector() const { return startSector; }
  unsigned long long getNumSector() const { return numSectors; }
  unsigned long long getReserved() const { return reserved; }
  unsigned long getGroup() const { return group; }
  unsigned long getGroupPosition() const { return groupPosition; }
  unsigned long getGroupSize() const { return groupSize; }
  EnumChunkType getChunkType() const { return chunkType; }
  EnumChunkState getChunkState() const { return chunkState; }
  unsigned long getEnclosureID() const { return enclosureID; }
  unsigned long getSlotID() const { return slotID; }
  void setConsumer(LogicalDrive* drive) { consumer = drive; }
  void setGroup(unsigned long value) { group = value; }
  void setProvider(RaidObject* node);
  // The hard drive the extent lies on, or null.
  PhysicalDevice* getPhysicalDevice() const;
  void build(SimpleXmlParser& parser);

  RaidObject* provider = nullptr;
  HardDrive* providerHardDrive = nullptr;
  LogicalDrive* providerLogical = nullptr;
  LogicalDrive* consumer = nullptr;
  uint64_t startSector = 0;
  uint64_t numSectors = 0;
  uint64_t reserved = 0;
  unsigned long group = 0;
  unsigned long groupPosition = STORID_UNSET;
  unsigned long groupSize = STORID_UNSET;
  EnumChunkType chunkType = static_cast<EnumChunkType>(1);
  EnumChunkState chunkState = static_cast<EnumChunkState>(0);
  unsigned long enclosureID = STORID_UNSET;
  unsigned long slotID = STORID_UNSET;

 private:
  void copyValuesFrom(const Chunk& other);
  void readElement(SimpleXmlParser& parser, unsigned long initialPairs);
};

STOR_NAMESPACE_END

#endif  // STOR_FLAVOUR_ZELT
