#pragma once
// RezEventNRM: one controller event as read from a controller's event list
// (a plain value record).

#include <cstdint>

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/Addr.h"

CIM_NAMESPACE_BEGIN

// The job-progress event code (a controller task's progress).
constexpr int32_t REZ_EM_JOB_PROGRESS = 0x8000;

struct RezEventNRM {
  int32_t eventCode = 0;
  uint64_t date = 0;
  STORLIB_NS::Addr address;
  // The kind's sub-code: for a task event the task function code.
  int32_t subEventCode = 0x7fffffff;
  int32_t subTypeCode = 0x7fffffff;
  int32_t eventGroupCode = 0x7fffffff;
  int32_t taskID = 0x7fffffff;
  int32_t taskState = 5;
  int32_t tenthsOfAPercent = 0;
  int32_t taskSpecific1 = 0;
  int32_t taskSpecific2 = 0;
  int32_t hbaConnectorID = 0;
  int32_t hbaOldConnectorMode = 0;
  int32_t hbaNewConnectorMode = 0;
  int32_t overheat = 0;
  int32_t container = 0;
  int32_t startLBAlo = 0;
  int32_t startLBAhi = 0;
  int32_t sectorCount = 0;
  int32_t iteration = 0;
  int32_t status = 0;
  int32_t lbaStart = 0;
};

CIM_NAMESPACE_END
