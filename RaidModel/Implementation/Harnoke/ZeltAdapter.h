#pragma once
// The tiering product as one adapter: what the driver's daemon information
// reports (product name, revisions, capability tables, limits) and, below it,
// the product's logical devices, pools and volumes as the driver lists them.
// `build` reads the whole tree from the driver.

#include <stdint.h>

#include "RaidModel/Implementation/Harnoke/ZeltAdapterTables.h"
#include "RaidModel/Interface/Adapter.h"

STOR_NAMESPACE_BEGIN

class ZeltAdapter : public Adapter {
 public:
  ZeltAdapter();
  // The copy has its own name buffer and every value of the source; the
  // children stay with the source.
  ZeltAdapter(const ZeltAdapter& other);
  ZeltAdapter& operator=(const ZeltAdapter&) = delete;
  ~ZeltAdapter() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override { return "ZeltAdapter"; }
  const char* serializedName() const override { return "ZeltAdapter"; }

  // Reads daemon information, logical devices, pools and volumes from the
  // driver; null when the daemon information cannot be read.
  static ZeltAdapter* build();

  // Sets the table entries of the driver's feature, adjustment and chunk
  // bits, and the maximum volume size of every chunk size.
  void addDriverFeatures();
  // Writes the value into every entry of the feature, adjustment and chunk
  // tables.
  void setAll(uint32_t value);

  // Table access: a getter answers 0 and a setter does nothing for an index
  // outside its table.
  uint32_t getFeature(EnumFeature index) const;
  void setFeature(EnumFeature index, uint32_t value);
  uint32_t getSupportedAdjustment(EnumSupportedAdjustment index) const;
  void setSupportedAdjustment(EnumSupportedAdjustment index, uint32_t value);
  uint32_t getSupportedChunk(EnumSupportedChunk index) const;
  void setSupportedChunk(EnumSupportedChunk index, uint32_t value);
  uint64_t getMaxVolumeSizeSupported(EnumSupportedChunk index) const;
  void setMaxVolumeSizeSupported(EnumSupportedChunk index, uint64_t bytes);

  const char* getQuvexName() const { return quvexName; }
  uint32_t getMajorRevision() const { return majorRevision; }
  uint32_t getMinorRevision() const { return minorRevision; }
  uint32_t getBuildRevision() const { return buildRevision; }
  uint32_t getSupportedFeatures() const { return supportedFeatures; }
  uint32_t getSupportedAdjustments() const { return supportedAdjustments; }
  uint32_t getChunksSupported() const { return chunksSupported; }
  uint32_t getMaxVirtualPoolLevels() const { return maxVirtualPoolLevels; }
  // The two daemon-information limits that the tiering provider reports as
  // the maximum logical devices and the maximum logical devices of a pool.
  uint32_t getMaxLogicalDevices() const { return maxLogicalDevices; }
  uint32_t getMaxLogicalDevicesPerPool() const { return maxLogicalDevicesPerPool; }
  uint32_t getMaxVolumes() const { return maxVolumes; }
  uint32_t getMaxVirtualPools() const { return maxVirtualPools; }
  uint32_t getEnabledValue() const { return vandrellPlusEnabled; }
  bool isVandrellPlusEnabled() const { return vandrellPlusEnabled == 1; }
  uint32_t getNumberofLogicalDevices() const { return numberofLogicalDevices; }
  uint32_t getNumberofVirtualPools() const { return numberofVirtualPools; }
  uint32_t getNumberofVirtualVolumes() const { return numberofVirtualVolumes; }

  // --- Pool, volume and cached-logical-drive operations (own source files) ---

  // --- end of pool, volume and cached-logical-drive operations ---

  char* quvexName;  // owned, kQuvexNameSize bytes
  uint32_t featureTable[FeatMaxIndex];
  uint32_t adjustmentTable[AdjustMaxIndex];
  uint32_t chunkTable[ChunkMaxIndex];
  uint64_t maxVolumeSize[ChunkMaxIndex];
  uint32_t majorRevision;
  uint32_t minorRevision;
  uint32_t buildRevision;
  uint32_t supportedFeatures;
  uint32_t supportedAdjustments;
  uint32_t chunksSupported;
  uint32_t maxVirtualPoolLevels;
  uint32_t maxLogicalDevices;         // daemon information at 0xCF
  uint32_t maxLogicalDevicesPerPool;  // daemon information at 0xD1
  uint32_t maxVolumes;
  uint32_t maxVirtualPools;
  uint32_t vandrellPlusEnabled;
  uint32_t numberofLogicalDevices;
  uint32_t numberofVirtualPools;
  uint32_t numberofVirtualVolumes;

  static constexpr size_t kQuvexNameSize = 64;
};

STOR_NAMESPACE_END
