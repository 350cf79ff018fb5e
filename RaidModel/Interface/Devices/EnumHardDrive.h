#pragma once
// Codes of a hard drive: spare role, and the diagnostic and
// task codes whose meaning the controller family defines.

#include "RaidLib/Util/EnumHardDriveCacheMode.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumSpareType : int {
  SPARE_TYPE_NONE = 0,
  SPARE_TYPE_DEDICATED = 2,
};
static_assert(sizeof(EnumSpareType) == 4, "EnumSpareType is a 32-bit enumeration");

enum EnumDiskDiagType : int { DISK_DIAG_TYPE_0 = 0 };
enum EnumHardDriveTask : int { HD_TASK_0 = 0 };

STOR_NAMESPACE_END

// The controller API's record of a disk diagnostic (state, progress, sense);
// the model only passes it on.
struct DISK_DIAGNOSTIC_STATE;

STOR_NAMESPACE_BEGIN
using ::DISK_DIAGNOSTIC_STATE;
STOR_NAMESPACE_END
