#pragma once
// The SCSI peripheral device type and the state code of a physical device.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumPhysicalDeviceType : int {
  DEVICE_TYPE_DIRECT_ACCESS = 0,
  DEVICE_TYPE_TAPE = 1,
  DEVICE_TYPE_PRINTER = 2,
  DEVICE_TYPE_PROCESSOR = 3,
  DEVICE_TYPE_WORM = 4,
  DEVICE_TYPE_CDROM = 5,
  DEVICE_TYPE_SCANNER = 6,
  DEVICE_TYPE_OPTICAL = 7,
  DEVICE_TYPE_MEDIA_CHANGER = 8,
  DEVICE_TYPE_COMMUNICATIONS = 9,
  DEVICE_TYPE_NOT_READ = 10,
  DEVICE_TYPE_ENCLOSURE_SERVICES = 13,
};
static_assert(sizeof(EnumPhysicalDeviceType) == 4, "EnumPhysicalDeviceType is a 32-bit enumeration");

// The controller family names the state values; the model compares a few
// fixed numbers (hard-drive spare logic).
enum EnumPhysicalDeviceState : int {
  DEVICE_STATE_0 = 0,
  DEVICE_STATE_1 = 1,
  DEVICE_STATE_2 = 2,
  DEVICE_STATE_3 = 3,
  DEVICE_STATE_4 = 4,
  DEVICE_STATE_5 = 5,
  DEVICE_STATE_6 = 6,
};
static_assert(sizeof(EnumPhysicalDeviceState) == 4, "EnumPhysicalDeviceState is a 32-bit enumeration");

STOR_NAMESPACE_END
