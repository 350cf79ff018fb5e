#pragma once
// Builds the tiering driver's requests (Zelt header plus one record per
// operation code), sends them through jov_ioctl and reports the outcome.
// Every builder zeroes and fills the buffer its caller provides, except
// clearLogicalDeviceMetaData and resetVDStats, which make their own header.
//
// Result of every request: the jov_ioctl result when it is non-zero (sign-
// extended, so -1 reads as 0xFFFFFFFF), else the driver's status word.

#include <stdint.h>

#include "RaidLib/Util/VirtualPoolSpec.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"
#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"

STOR_NAMESPACE_BEGIN

class ZeltLinuxIoctlCommand {
 public:
  ZeltLinuxIoctlCommand();
  ~ZeltLinuxIoctlCommand();
  ZeltLinuxIoctlCommand(const ZeltLinuxIoctlCommand&) = delete;
  ZeltLinuxIoctlCommand& operator=(const ZeltLinuxIoctlCommand&) = delete;

  // jov_ioctl's result sign-extended to 32 bits; the second argument is unused.
  uint32_t sendCommand(void* request, int);

  uint32_t getJovDaemonInfo(_JOV_IOCTL_INFO_BUFFER* buffer);
  uint32_t getLogicalDeviceInfo(_JOV_IOCTL_DEVICES_BUFFER* buffer);
  uint32_t getTierInfo(_JOV_IOCTL_TIERS_BUFFER* buffer);
  uint32_t getVirtualDeviceInfo(_JOV_IOCTL_VDS_BUFFER* buffer);

  // On success the new pool's identifier is in the reply header (0x10).
  uint32_t createTier(_JOV_TIER_IOCTL_CREATE_BUFFER* buffer, VirtualPoolSpec& params);
  uint32_t modifyTier(_JOV_IOCTL_TIER_MOD_PROP_BUFFER* buffer, unsigned poolId, const VirtualPoolSpec& params);
  uint32_t deleteTier(_JOV_TIER_IOCTL_REMOVE_BUFFER* buffer, unsigned poolId);

  uint32_t createVD(_JOV_VD_IOCTL_CREATE_BUFFER* buffer, VirtualVolumeSpec& params);
  uint32_t modifyVD(_JOV_IOCTL_VD_MOD_PROP_BUFFER* buffer, unsigned volumeId, VirtualVolumeSpec& params);
  uint32_t deleteVD(_JOV_VD_IOCTL_REMOVE_BUFFER* buffer, unsigned volumeId);
  uint32_t flushVD(_JOV_IOCTL_VD_FLUSH_BUFFER* buffer, unsigned volumeId);
  uint32_t getVDStats(_JOV_IOCTL_VD_USER_STAT_BUFFER* buffer, unsigned volumeId);

  uint32_t getEvents(_JOV_IOCTL_EVENTS_BUF* buffer);

  // These two allocate their own header; 1 when that fails (nothing sent).
  uint32_t clearLogicalDeviceMetaData(unsigned ldNumber);
  uint32_t resetVDStats(unsigned volumeId);

 private:
  // Zeroes the buffer and writes the header; returns the buffer's bytes.
  static uint8_t* prepare(void* buffer, size_t size, JovIoctlCode code, uint32_t objectId, uint32_t declaredLength);
  // Sends and applies the common result rule.
  uint32_t sendForResult(void* request);
  uint32_t sendOwnHeader(JovIoctlCode code, uint32_t objectId);
};

STOR_NAMESPACE_END
