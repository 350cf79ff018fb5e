/*
 * Answers whether a comparison must skip an attribute. Null and live drives give false; only a
 * snapshot drive is asked, and its class is checked first because the static cast does not check
 * it.
 */
#include "CIM_Providers/monitor/StoredValues.h"

#include "CIM_Providers/monitor/snapshot/NRMHardDrive.h"
#include "CIM_Providers/monitor/snapshot/NRMLogicalDrive.h"

CIM_NAMESPACE_BEGIN

bool lacksStoredValue(STORLIB_NS::LogicalDrive* drive, const char* attribute) {
  if (drive == nullptr || !drive->isInstanceOf("NRMLogicalDrive")) return false;
  return !static_cast<NRMLogicalDrive*>(drive)->holdsValue(attribute);
}

bool lacksStoredValue(STORLIB_NS::HardDrive* drive, const char* attribute) {
  if (drive == nullptr || !drive->isInstanceOf("NRMHardDrive")) return false;
  return !static_cast<NRMHardDrive*>(drive)->holdsValue(attribute);
}

CIM_NAMESPACE_END
