#pragma once
// The object types under which the instance cache files its instances, and
// the kinds of change it reports to its observers. Both travel as plain
// numbers: the framework passes them through without interpreting them,
// except for the job view and the three change kinds.

#include <cstdint>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

enum _eQELObjectType : uint32_t {
  QEL_OBJ_PHYSICAL_DEVICE = 0,
  QEL_OBJ_CONTROLLER = 1,
  QEL_OBJ_STORAGE_VOLUME = 2,
  QEL_OBJ_CONCRETE_POOL = 4,
  QEL_OBJ_UPPER_LOGICAL_DRIVE = 5,
  QEL_OBJ_ENCLOSURE = 7,
  QEL_OBJ_SES_ELEMENT = 8,
  QEL_OBJ_JOB = 12,
  QEL_OBJ_EVENT_INDICATION = 14,
  QEL_OBJ_FIXED_SETTINGS = 15,
  QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS = 16,
  QEL_OBJ_CONCRETE_GENERATED_SETTINGS = 17,
};

enum _eQELEventType : uint32_t {
  QEL_EVENT_CREATED = 0,
  QEL_EVENT_DELETED = 1,
  QEL_EVENT_MODIFIED = 2,
};

CIM_FWF_NAMESPACE_END
