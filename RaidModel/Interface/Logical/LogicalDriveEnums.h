#pragma once
// 32-bit codes of logical drives and chunks. The controller family fills them
// from the controller's reports; the tree only stores, merges and writes them.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Logical drive state, 0 to 13. The merge rule (LogicalDrive::mergeStateProperty)
// works with the base conditions 1, 3 and 8, the qualifiers 4 and 5 and their
// combinations 6, 7 (with 3) and 9, 10 (with 8).
enum EnumLogicalDeviceState : int {};
enum EnumLogicalDeviceFOCmd : int {};
enum EnumLogicalDriveCacheMode : int {};
enum EnumInitMethod : int {};
// 1 means an operating-system partition.
enum EnumLogicalDriveHasPartition : int {};
// 0: no migration in progress.
enum EnumLDMorphType : int {};
enum EnumLogicalDevicePMState : int {};
enum EnumVandrellPreferredSetting : int {};
enum EnumVandrellWriteCachePreferredSetting : int {};
enum EnumVandrellWriteCachePolicySetting : int {};
enum EnumChunkState : int {};

static_assert(sizeof(EnumLogicalDeviceState) == 4 && sizeof(EnumLogicalDriveCacheMode) == 4 &&
                  sizeof(EnumInitMethod) == 4 && sizeof(EnumLDMorphType) == 4 && sizeof(EnumChunkState) == 4,
              "logical drive and chunk codes are 32 bits wide");

STOR_NAMESPACE_END
