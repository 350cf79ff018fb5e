#pragma once
// Whether a logical drive or a drive of the stored snapshot came from a file
// that lacks one of its values: the value it answers is then not the one the
// object had, and the comparison that reads it is skipped. Objects of a live
// tree hold every value.

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/StorFlavour.h"

namespace STORLIB_NS {
class HardDrive;
class LogicalDrive;
}  // namespace STORLIB_NS

CIM_NAMESPACE_BEGIN

bool lacksStoredValue(STORLIB_NS::LogicalDrive* drive, const char* attribute);
bool lacksStoredValue(STORLIB_NS::HardDrive* drive, const char* attribute);

CIM_NAMESPACE_END
