#pragma once
// Readers of the tiering driver's replies. Whatever the driver writes, a
// reader stays inside the reply buffer: counts are bounded by the record
// arrays the buffer holds (256 devices, 4 pools of 8 members, 2 volumes of 2
// members, 256 events) and texts end at the end of their field.

#include <stdint.h>

#include <string>
#include <vector>

#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"
#include "RaidModel/Implementation/Harnoke/JovUserStat.h"

STOR_NAMESPACE_BEGIN

struct JovDaemonInfo {
  std::string productName;
  uint16_t majorVersion = 0, minorVersion = 0, buildNumber = 0;
  uint32_t features = 0, adjustments = 0, chunkSizes = 0;
  uint8_t maxPoolLevels = 0, maxVolumes = 0, maxPools = 0;
  uint16_t furtherLimit1 = 0, furtherLimit2 = 0;  // kept, not interpreted
  uint8_t enabled = 0;
};

struct JovLogicalDeviceRecord {
  std::string name, serial, wwid, vendor, model;
  uint64_t capacity = 0;
  uint16_t deviceNumber = 0;
  uint8_t deviceType = 0, properties = 0, interfaceType = 0, status = 0;
};

struct JovPoolMemberRecord {
  std::string serial;
  uint64_t firstRangeStart = 0, firstRangeEnd = 0;
  uint8_t rangeCount = 0;
};

struct JovPoolRecord {
  std::string name, description;
  uint8_t status = 0;
  uint32_t poolId = 0;
  std::vector<JovPoolMemberRecord> members;
  uint8_t volumeCount = 0;
  uint64_t capacity = 0, furtherCapacity = 0, chunkSize = 0;
  uint8_t driverLevel = 0, flags = 0;
};

struct JovVolumeMemberRecord {
  uint32_t poolId = 0;
  uint64_t maxChunks = 0, usedSize = 0;
};

struct JovVolumeRecord {
  std::string name, description;
  uint64_t capacity = 0;
  uint32_t volumeId = 0;
  std::vector<JovVolumeMemberRecord> members;
  uint32_t features = 0, maxMoveChunks = 0, moveThreshold = 0, statsSetting = 0, poolsSupported = 0;
  uint8_t state = 0, knobSetting = 0;
};

struct JovEventRecord {
  uint64_t time = 0;
  uint16_t code = 0;
  std::string text;
  uint32_t eventId = 0;
  uint16_t actionId = 0;
  uint8_t value = 0;
};

// The header fields every reply carries.
uint32_t jovReplyStatus(const void* request);
uint32_t jovReplyObjectId(const void* request);

JovDaemonInfo readJovDaemonInfo(const _JOV_IOCTL_INFO_BUFFER& reply);

// A record index at or beyond the buffer's array gives an empty record.
unsigned jovDeviceCount(const _JOV_IOCTL_DEVICES_BUFFER& reply);
JovLogicalDeviceRecord readJovLogicalDevice(const _JOV_IOCTL_DEVICES_BUFFER& reply, unsigned index);

unsigned jovPoolCount(const _JOV_IOCTL_TIERS_BUFFER& reply);
JovPoolRecord readJovPool(const _JOV_IOCTL_TIERS_BUFFER& reply, unsigned index);

unsigned jovVolumeCount(const _JOV_IOCTL_VDS_BUFFER& reply);
JovVolumeRecord readJovVolume(const _JOV_IOCTL_VDS_BUFFER& reply, unsigned index);

d_ioctl_user_stat readJovUserStat(const _JOV_IOCTL_VD_USER_STAT_BUFFER& reply);

unsigned jovEventCount(const _JOV_IOCTL_EVENTS_BUF& reply);
JovEventRecord readJovEvent(const _JOV_IOCTL_EVENTS_BUF& reply, unsigned index);

STOR_NAMESPACE_END
