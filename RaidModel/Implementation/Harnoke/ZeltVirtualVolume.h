#pragma once
// A volume of the tiering product as the driver lists it. Its chunks link it
// to its member pools.

#include <stdint.h>

#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"
#include "RaidModel/Interface/Tiering/VirtualVolume.h"

STOR_NAMESPACE_BEGIN

class ZeltVirtualVolume : public VirtualVolume {
 public:
  ZeltVirtualVolume();
  ZeltVirtualVolume(const ZeltVirtualVolume& other);
  ZeltVirtualVolume& operator=(const ZeltVirtualVolume&) = delete;
  ~ZeltVirtualVolume() override;

  // The volume of record `index` of the volume reply. The data-cache flag is
  // left to the adapter, which knows the member pools.
  static ZeltVirtualVolume* build(_JOV_IOCTL_VDS_BUFFER* buffer, unsigned index);

  const char* getName() const { return name; }
  const char* getDescription() const { return description; }
  uint64_t getCapacity() const { return capacity; }
  uint32_t getVirtualVolumeID() const { return volumeId; }
  uint32_t getNumberofValidPools() const { return numberofValidPools; }
  uint32_t getFeatures() const { return features; }
  uint32_t getMaxMoveChunks() const { return maxMoveChunks; }
  uint32_t getMoveThreshold() const { return moveThreshold; }
  uint32_t getStatsSetting() const { return statsSetting; }
  uint32_t getNumberofPoolsSupported() const { return numberofPoolsSupported; }
  uint32_t getDeviceNumber() const { return deviceNumber; }
  uint32_t getState() const { return state; }
  uint32_t getKnobSetting() const { return knobSetting; }
  bool isDataCacheVolume() const { return dataCacheVolume; }
  bool isOffline() const { return offline; }
  bool isOnline() const { return online; }
  bool isSubOptimal() const { return subOptimal; }

  void setDataCacheVolume(bool dataCache) { dataCacheVolume = dataCache; }

  static constexpr size_t kNameSize = 32, kDescriptionSize = 64;

  char* name;         // owned, kNameSize bytes
  char* description;  // owned, kDescriptionSize bytes
  uint64_t capacity;  // sectors
  uint32_t volumeId;
  uint32_t numberofValidPools;
  uint32_t features;
  uint32_t maxMoveChunks;
  uint32_t moveThreshold;
  uint32_t statsSetting;
  uint32_t numberofPoolsSupported;
  uint32_t deviceNumber;  // the record's index in the volume reply
  uint32_t state;
  uint32_t knobSetting;  // fetch/flush setting
  bool dataCacheVolume;
  bool offline;
  bool online;
  bool subOptimal;
};

STOR_NAMESPACE_END
