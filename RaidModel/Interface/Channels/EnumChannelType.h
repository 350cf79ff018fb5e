#pragma once
// The bus type of a channel and the transfer-speed code of channels and
// devices. A speed is stored and written as the controller family reports it.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumChannelType : int {
  CHANNEL_TYPE_SCSI = 0,
  CHANNEL_TYPE_SATA = 1,
  CHANNEL_TYPE_SAS = 4,
};
static_assert(sizeof(EnumChannelType) == 4, "EnumChannelType is a 32-bit enumeration");

enum EnumSpeed : int {
  SPEED_UNSET = 0x7fffffff,
};
static_assert(sizeof(EnumSpeed) == 4, "EnumSpeed is a 32-bit enumeration");

STOR_NAMESPACE_END
