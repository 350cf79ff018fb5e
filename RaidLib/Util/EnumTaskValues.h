#pragma once
// 32-bit codes that requests and task records carry between the controller
// family and its clients unchanged; their values are the controller family's.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumTaskType : int {};
enum EnumTaskState : int {};
enum EnumChunkType : int {};
// Stripe size code (KiB).
enum EnumStripeSize : int {};

enum EnumPriorityLevel : int {
  PRIORITY_LOW = 0,
  PRIORITY_MEDIUM = 1,
  PRIORITY_HIGH = 2,
};

static_assert(sizeof(EnumTaskType) == 4 && sizeof(EnumTaskState) == 4 && sizeof(EnumChunkType) == 4 &&
                  sizeof(EnumStripeSize) == 4 && sizeof(EnumPriorityLevel) == 4,
              "task and request codes are 32 bits wide");

STOR_NAMESPACE_END
