#pragma once
// The monitor's shared vocabulary: the process-wide debug mask and its bit
// groups, the kinds of object an event is about and the event severities.

#include <atomic>
#include <cstdint>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_NAMESPACE_BEGIN

// The debug mask of all monitor code: each group of bits enables one class
// of debug-log lines. Written by setDebugFlag, read everywhere.
extern std::atomic<uint64_t> NRMDebugFlag;

constexpr uint64_t kDebugErrorLines = 0xF00000;
constexpr uint64_t kDebugEventLines = 0x0F0000;
constexpr uint64_t kDebugMonitorSteps = 0x00F000;
constexpr uint64_t kDebugPollDetails = 0x000F00;
constexpr uint64_t kDebugBanners = 0x0000F0;

// True when any bit of the group is set in the mask.
inline bool isDebugEnabled(uint64_t group) { return (NRMDebugFlag.load(std::memory_order_relaxed) & group) != 0; }

// Values of the nrm.debugMask setting.
enum EnumDebugNRM { DEBUG_NRM_ERRORS = 0, DEBUG_NRM_EVENTS = 1, DEBUG_NRM_ALL = 2 };

enum EnumObjectType : int32_t {
  OBJECT_TYPE_NONE = 0,
  OBJECT_TYPE_SYSTEM = 1,
  OBJECT_TYPE_ADAPTER = 2,
  OBJECT_TYPE_ARRAY = 3,
  OBJECT_TYPE_LOGICAL_DRIVE = 4,
  OBJECT_TYPE_PHYSICAL_DRIVE = 5,
  OBJECT_TYPE_ENCLOSURE = 6,
  OBJECT_TYPE_FAN = 7,
  OBJECT_TYPE_POWER_SUPPLY = 8,
};

// 1 error, 2 warning, 3 to 7 information, of which 5 marks task progress.
enum EnumEventType : int32_t {
  EVENT_TYPE_ERROR = 1,
  EVENT_TYPE_WARNING = 2,
  EVENT_TYPE_INFORMATION = 3,
  EVENT_TYPE_TASK_PROGRESS = 5,
};

// An event number, a record field, or an address identifier that is not set.
constexpr int32_t kUnsetNumber = 0x7fffffff;

// Which logical drives and drives a comparison looks at: all of the
// controller's, or those at the listed addresses.
enum NRM_EVENT_REFRESH_TYPE : int32_t { NRM_EVENT_REFRESH_FULL = 1, NRM_EVENT_REFRESH_LISTED = 2 };

CIM_NAMESPACE_END
