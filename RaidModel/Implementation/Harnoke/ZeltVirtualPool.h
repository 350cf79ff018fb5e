#pragma once
// A pool of the tiering product as the driver lists it. Its chunks link it to
// its member logical devices.

#include <stdint.h>

#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"
#include "RaidModel/Interface/Tiering/VirtualPool.h"

STOR_NAMESPACE_BEGIN

class ZeltVirtualPool : public VirtualPool {
 public:
  ZeltVirtualPool();
  ZeltVirtualPool(const ZeltVirtualPool& other);
  ZeltVirtualPool& operator=(const ZeltVirtualPool&) = delete;
  ~ZeltVirtualPool() override;

  // The pool of record `index` of the pool reply.
  static ZeltVirtualPool* build(_JOV_IOCTL_TIERS_BUFFER* buffer, unsigned index);

  unsigned int getVirtualPoolID() const override { return poolId; }
  const char* getName() const { return name; }
  const char* getDescription() const { return description; }
  uint32_t getPoolNumber() const { return poolNumber; }
  uint32_t getStatus() const { return status; }
  bool isOffline() const { return offline; }
  bool isOnline() const { return online; }
  bool isSubOptimal() const { return subOptimal; }
  uint32_t getNumberofValidLDs() const { return numberofValidLDs; }
  uint32_t getNumberofValidVDs() const { return numberofValidVDs; }
  uint64_t getCapacity() const { return capacity; }
  uint64_t getUsedCapacity() const { return usedCapacity; }
  uint64_t getAvailableCapacity() const { return availableCapacity; }
  uint64_t getChunkSize() const { return chunkSize; }
  uint32_t getLevel() const { return level; }
  bool isDataCacheInternalPool() const { return dataCacheInternalPool; }
  bool isUsedByVolume() const { return usedByVolume; }

  void setUsedByVolume(bool used) { usedByVolume = used; }
  // Adds to the used capacity and recomputes the available capacity.
  void setUsedCapacity(uint64_t sectors);
  void updateAvailableCapacity();

  static constexpr size_t kNameSize = 32, kDescriptionSize = 64;

  char* name;         // owned, kNameSize bytes
  char* description;  // owned, kDescriptionSize bytes
  uint32_t poolNumber;  // the record's index in the pool reply
  uint32_t status;
  uint32_t poolId;
  uint32_t numberofValidLDs;
  uint32_t numberofValidVDs;
  uint64_t capacity;
  uint64_t usedCapacity;
  uint64_t availableCapacity;
  uint64_t furtherCapacity;  // kept as the driver reports it, not interpreted
  uint64_t chunkSize;
  uint32_t level;  // 0 or 1
  bool dataCacheInternalPool;
  bool offline;
  bool online;
  bool subOptimal;
  bool usedByVolume;
};

STOR_NAMESPACE_END
