#pragma once
// Chunk of the tiering library: the link between a provider (a logical
// device, a pool or a volume) and the pool or volume that takes a range of it.
// No pointer is owned.

#include <cstdint>

#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class LogicalDevice;
class VirtualPool;
class VirtualVolume;

class Chunk : public RaidObject {
 public:
  Chunk();
  Chunk(const Chunk& other);
  Chunk& operator=(const Chunk& other);
  ~Chunk() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override { return "Chunk"; }
  const char* serializedName() const override { return "Chunk"; }

  // Stores the provider, and again in the field of its kind (pool, logical
  // device or volume, tested in that order); null clears the provider and
  // the provider pool.
  void setProvider(RaidObject* object);
  void setConsumerVirtualPool(VirtualPool* pool) { consumerPool = pool; }
  void setConsumerVirtualVolume(VirtualVolume* volume) { consumerVolume = volume; }
  void setStartRange(uint64_t sector) { startRange = sector; }
  void setEndRange(uint64_t sector) { endRange = sector; }
  void setMaxAllowedChunks(uint64_t count) { maxAllowedChunks = count; }
  void setUsedSizeFromPool(uint64_t sectors) { usedSizeFromPool = sectors; }

  RaidObject* getProvider() const { return provider; }
  LogicalDevice* getProviderLogical() const { return providerLogical; }
  VirtualPool* getProviderVirtualPool() const { return providerPool; }
  VirtualVolume* getProviderVirtualVolume() const { return providerVolume; }
  VirtualPool* getConsumerVirtualPool() const { return consumerPool; }
  VirtualVolume* getConsumerVirtualVolume() const { return consumerVolume; }
  uint64_t getStartRange() const { return startRange; }
  uint64_t getEndRange() const { return endRange; }
  uint32_t getNumValidLDExtensions() const { return numValidLDExtensions; }
  uint64_t getMaxAllowedChunks() const { return maxAllowedChunks; }
  uint64_t getUsedSizeFromPool() const { return usedSizeFromPool; }

  // Chunks are equal when their start ranges are.
  bool operator==(const Chunk& other) const { return startRange == other.startRange; }
  bool operator!=(const Chunk& other) const { return !(*this == other); }

  RaidObject* provider;
  LogicalDevice* providerLogical;
  VirtualPool* providerPool;
  VirtualVolume* providerVolume;
  VirtualPool* consumerPool;
  VirtualVolume* consumerVolume;
  uint64_t startRange;
  uint64_t endRange;
  uint32_t numValidLDExtensions;
  uint64_t maxAllowedChunks;
  uint64_t usedSizeFromPool;

 private:
  void copyLinks(const Chunk& other);
};

STOR_NAMESPACE_END
