/*
 * Reads class names, keys and controller numbers out of the texts that name pools, extents, goals
 * and services. The two entry readers bring a text into full path form, parse it and take string
 * keys from it; the two controller readers work on plain names and ids. Outputs are filled only
 * after all checks pass, so a false leaves the caller's variables as they were.
 */
#include "CIM_Providers/access/creation/PathEntries.h"

#include <vector>

#include "CIM_Providers/access/creation/MethodArguments.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/CIMException.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kLargestController = 0xffff;

// Entries come as full paths ("//host/namespace:Class.keys"), with a
// namespace only ("namespace:Class.keys") or as a class and its keys; the
// shorter forms read as a path without host (and namespace).
std::string asFullPath(const std::string& text) {
  if (text.compare(0, 2, "//") == 0) return text;
  const size_t colon = text.find(':');
  const size_t dot = text.find('.');
  // A colon separates the namespace only when it comes before the first dot; a later one belongs
  // to a key value. A missing dot is npos, the largest value, so ns:Class still counts as having a
  // namespace.
  if (colon != std::string::npos && colon < dot) return "///" + text;
  return "///:" + text;
}

bool parsePath(const std::string& text, CIMObjectPath& path) {
  try {
    path = CIMObjectPath::fromString(asFullPath(text));
  } catch (const CIMException&) {
    return false;
  }
  return !path.getClassName().empty();
}

bool isControllerText(const std::string& text) {
  uint64_t value = 0;
  return parseDecimal(text, kLargestController, value);
}

}  // namespace

bool readInPoolEntry(const std::string& text, std::string& className, std::string& instanceId) {
  CIMObjectPath path;
  std::string value;
  if (!parsePath(text, path) || !keyString(path, "InstanceID", value)) return false;
  className = path.getClassName();
  instanceId = value;
  return true;
}

bool readExtentEntry(const std::string& text, std::string& className, std::string& deviceId,
                     std::string& systemName) {
  CIMObjectPath path;
  std::string device;
  std::string system;
  if (!parsePath(text, path) || !keyString(path, "DeviceID", device) || !keyString(path, "SystemName", system))
    return false;
  className = path.getClassName();
  deviceId = device;
  systemName = system;
  return true;
}

bool goalControllerText(const std::string& instanceId, std::string& controller) {
  std::string rest = instanceId;
  // At most one prefix is cut: StorageSetting_Generated_1_2 leaves 1_2, whose part before the
  // underscore gives controller 1. An id with neither prefix is read from its start.
  for (const char* prefix : {"StorageSetting_Generated_", "ConcretePool_GeneratedSetting_"}) {
    const std::string p = prefix;
    if (rest.compare(0, p.size(), p) == 0) {
      rest = rest.substr(p.size());
      break;
    }
  }
  const std::string first = rest.substr(0, rest.find('_'));
  if (!isControllerText(first)) return false;
  controller = first;
  return true;
}

bool serviceController(const std::string& systemName, std::string& text, uint16_t& number) {
  uint16_t parsed = 0;
  if (!parseControllerName(systemName, parsed)) return false;
  // The caller gets the controller both as text and as number; the text is everything after the
  // first underscore, just as the name spells it.
  text = systemName.substr(systemName.find('_') + 1);
  number = parsed;
  return true;
}

ACCESS_NAMESPACE_END
