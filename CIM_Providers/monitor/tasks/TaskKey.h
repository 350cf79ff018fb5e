#pragma once
// The key of the task-ID table: task IDs are each controller's own, so two
// controllers may run a task of the same ID.

#include <cstdint>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_NAMESPACE_BEGIN

struct TaskKey {
  uint32_t controller;
  int32_t taskID;
  bool operator==(const TaskKey& other) const { return controller == other.controller && taskID == other.taskID; }
};

CIM_NAMESPACE_END
