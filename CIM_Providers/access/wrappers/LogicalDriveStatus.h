#pragma once
// How a logical drive reads to a CIM client: the display text of its RAID
// level and its OperationalStatus, HealthState and status text.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/builders/CimStatusCodes.h"
#include "RaidLib/Util/EnumRaidLevel.h"
#include "RaidModel/Interface/Logical/LogicalDriveEnums.h"

ACCESS_NAMESPACE_BEGIN

// The longest text, "INVALID RAID LEVEL", and its terminator.
constexpr size_t kRaidStringSize = 19;

// Writes the level's text, terminated, into a buffer of kRaidStringSize bytes.
void formRaidString(STORLIB_NS::EnumRaidLevel level, char* buffer);

// By state alone (the sub-state is not consulted); text replaces the whole
// string.
void getLogicalOperationalHealthState(STORLIB_NS::EnumLogicalDeviceState state, int subState,
                                      _CimOperationalStatus& status, _CimHealthState& health, std::string& text);

ACCESS_NAMESPACE_END
