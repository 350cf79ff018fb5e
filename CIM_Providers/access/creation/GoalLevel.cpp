/*
 * Settles the level name of a goal by trying the cheapest source first: the text itself, then the
 * text with underscores turned to blanks, then the level of the concrete pool behind a generated
 * setting. Only the last step queries the provider's instances. Each candidate must pass
 * isCreationName, so a pool answer that is no creation name falls through to the unchanged input.
 */
#include "CIM_Providers/access/creation/GoalLevel.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "CIM_Providers/access/creation/MethodArguments.h"
#include "CIM_Providers/access/creation/StorLibCreate.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr const char kGeneratedConcreteClass[] = "QEL_ConcreteGeneratedStorageSettings";
constexpr const char kGeneratedConcretePrefix[] = "ConcretePool_GeneratedSetting_";

bool isCreationName(const std::string& name) {
  STORLIB_NS::EnumRaidLevel level = STORLIB_NS::RAID_UNKNOWN;
  return name == "JBOD" || creationLevelOfName(name, level);
}

// The level of the concrete pool a generated concrete setting came from, as
// the pool's fixed setting names it; empty for any other goal.
std::string sourcePoolLevel(const CIMObjectPath& goal) {
  std::string instanceId;
  if (strcasecmp(goal.getClassName().c_str(), kGeneratedConcreteClass) != 0 ||
      !keyString(goal, "InstanceID", instanceId) || instanceId.rfind(kGeneratedConcretePrefix, 0) != 0)
    return std::string();
  // sizeof counts the closing null character, hence the minus one:
  // ConcretePool_GeneratedSetting_0_1 leaves 0_1.
  const std::string poolId = instanceId.substr(sizeof kGeneratedConcretePrefix - 1);
  CIMObjectPath fixed(goal.getHostName(), goal.getNameSpace(), "QEL_ConcreteFixedStorageSettings",
                      {CIMProperty("InstanceID", CIMValue<std::string>(poolId, false, false), true, PDT_STRING, false)});
  std::vector<CIMInstance> found = instancesOf(fixed);
  std::string level;
  // No match or several leave the level empty, as only a single instance settles which pool is
  // meant.
  if (found.size() == 1) propertyString(found.front(), "ElementName", level);
  return level;
}

}  // namespace

std::string creationLevelName(const CIMObjectPath& goal, const std::string& elementName) {
  if (isCreationName(elementName)) return elementName;
  std::string spelled = elementName;
  std::replace(spelled.begin(), spelled.end(), '_', ' ');
  if (isCreationName(spelled)) return spelled;
  const std::string poolLevel = sourcePoolLevel(goal);
  if (isCreationName(poolLevel)) return poolLevel;
  return elementName;
}

ACCESS_NAMESPACE_END
