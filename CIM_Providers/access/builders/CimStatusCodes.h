#pragma once
// The CIM OperationalStatus and HealthState values (DMTF value maps) that
// the storage-object builders write.

#include "CIM_Providers/access/AccessNamespace.h"

ACCESS_NAMESPACE_BEGIN

enum _CimOperationalStatus : unsigned short {
  CIM_OPSTATUS_UNKNOWN = 0,
  CIM_OPSTATUS_OK = 2,
  CIM_OPSTATUS_DEGRADED = 3,
  CIM_OPSTATUS_ERROR = 6,
};

enum _CimHealthState : unsigned short {
  CIM_HEALTH_UNKNOWN = 0,
  CIM_HEALTH_OK = 5,
  CIM_HEALTH_DEGRADED = 10,
  CIM_HEALTH_MAJOR_FAILURE = 20,
  CIM_HEALTH_CRITICAL_FAILURE = 25,
};

ACCESS_NAMESPACE_END
