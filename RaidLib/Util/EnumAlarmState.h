#pragma once
// The requested state of a controller or enclosure alarm: 1 enable, 2 disable,
// 3 quiet, 4 sound, 5 stop sounding.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumAlarmState : int {};
static_assert(sizeof(EnumAlarmState) == 4, "EnumAlarmState is a 32-bit code");

STOR_NAMESPACE_END
