#pragma once
// The record of one finished background job, handed from the job provider to
// the completed-job provider through the plug-in interface.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

struct _CompletedJob {
  std::string InstanceID;
  std::string Name;
  std::string TypeAndSubTypeOfOperation;
  std::string DeviceTypeAndID;
  std::vector<uint16_t> OperationalStatus;
  std::string JobStatus;
  std::string StartTime;
  uint64_t LastTimeOfModification = 0;
  std::string ElapsedTime;
  bool DeleteOnCompletion = false;
  uint16_t PercentComplete = 0;
  uint16_t LocalOrUtcTime = 0;
};

CIM_FWF_NAMESPACE_END
