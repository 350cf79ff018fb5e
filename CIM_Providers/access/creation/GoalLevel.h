#pragma once
// The creation level a pool method's goal names. The engines take creation
// names ("RAID 5"); the provider's own settings name a level by its token
// ("RAID_5", the primordial fixed settings) or, for a setting generated from
// a concrete pool's capabilities, by the controller number, the level being
// that of the pool the setting came from.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

ACCESS_NAMESPACE_BEGIN

// The creation name for the goal's "ElementName": the name itself when it
// is a creation name or "JBOD", the creation name its level token spells,
// the level of the concrete pool a generated concrete setting came from;
// else the name unchanged (which the engines refuse).
std::string creationLevelName(const CIMObjectPath& goal, const std::string& elementName);

ACCESS_NAMESPACE_END
