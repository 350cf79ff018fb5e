#pragma once
// The tiering product as one adapter: what the driver's daemon information
// reports (product name, revisions, capability tables, limits) and, below it,
// the product's logical devices, pools and volumes as the driver lists them.
// `build` reads the whole tree from the driver.

#include <stdint.h>

#include "RaidLib/Util/StorEventCollection.h"
#include "RaidModel/Implementation/Harnoke/JovUserStat.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapterTables.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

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
  // Each sends one driver request, or a short fixed series, and answers 0 or
  // the failure: the driver's status 1 to 6, -1 for a failed jov_ioctl call,
  // 1 for a buffer that cannot be allocated. None changes this tree: the
  // next build shows the effect. The base versions taking const records or
  // an untyped statistics pointer forward to the working ones.
  Ret createVirtualVolume(const VirtualVolumeSpec& spec) override;
  // Deletes the volume of this adapter's tree, as deleteVirtualVolume(this, id).
  Ret deleteVirtualVolume(unsigned int volumeId) override;
  // Name, description, move limits, statistics setting and fetch/flush mode.
  Ret modifyVirtualVolume(unsigned int volumeId, VirtualVolumeSpec& spec) override;
  Ret flushVirtualVolume(unsigned int volumeId) override;
  Ret createVirtualPool(const VirtualPoolSpec& spec) override;
  Ret deleteVirtualPool(unsigned int poolId) override;
  // Name, description and level; the record's level is translated in place.
  Ret modifyVirtualPool(unsigned int poolId, VirtualPoolSpec& spec) override;
  Ret getVirtualVolumeStats(void* stats, unsigned int volumeId) override;
  Ret resetVirtualVolumeStats(unsigned int volumeId) override;
  Ret clearLogicalDeviceMetaData(unsigned int ldNumber) override;
  // An internal pool over one logical device (the first record) and a cache
  // volume over it and the existing SSD pool (the second record's poolID and
  // totalCapacity); when the volume cannot be made the internal pool is
  // deleted again. 0 or 1. Uses no tree, so a default-constructed adapter
  // serves.
  Ret createCachedLD(VirtualPoolSpec& internalPoolSpec, VirtualPoolSpec& ssdPoolSpec,
                     VirtualVolumeSpec& cachedLDSpec) override;

  virtual Ret createVirtualVolume(VirtualVolumeSpec& spec);
  // Deletes the volume of `adapter`'s tree with that id (5 with nothing sent
  // when the tree has none), then, once the volume is gone, the data-cache
  // internal pools it was made over.
  virtual Ret deleteVirtualVolume(ZeltAdapter* adapter, unsigned int volumeId);
  // Copies the volume's statistics into the caller's record; reserved1, rsv1
  // and rsv2 keep what the caller had there.
  virtual Ret getVirtualVolumeStats(d_ioctl_user_stat* stats, unsigned int volumeId);
  // Level 0 is sent as the driver's 1 and 1 as 3 (kept in the record); any
  // failure answers 1.
  virtual Ret createVirtualPool(VirtualPoolSpec& spec);
  // Replaces the collection's events by the driver's pending ones (at most
  // 256 a call).
  virtual Ret getEvent(StorEventCollection& events);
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
