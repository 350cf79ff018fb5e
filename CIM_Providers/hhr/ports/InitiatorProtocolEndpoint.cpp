/*
 * Builds one endpoint per controller view that has a name, and answers enumeration, single lookup
 * and name listing from that same list. enumerateInstances reads the controllers anew on each call
 * and then narrows the endpoints by key; getCIMInstance and enumerateInstanceNames both go through
 * it, so a change to its selection reaches all three. What sets the derived classes apart comes
 * from the members given at construction.
 */
#include "CIM_Providers/hhr/ports/InitiatorProtocolEndpoint.h"

#include <optional>
#include <string>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"
#include "CIM_Providers/hhr/ports/TracedInstanceNames.h"

HHR_NAMESPACE_BEGIN

void InitiatorProtocolEndpoint::trace(const char* step, const char* operation) const {
  KyvTrace((std::string(step) + " " + m_traceName + "::" + operation + "()").c_str());
}

std::vector<CIMInstance> InitiatorProtocolEndpoint::endpoints(CIMObjectPath& path) {
  InstanceCacheService& cache = driveCacheOrThrow(path);
  std::vector<CIMInstance> views;
  // The read takes no keys, so it covers the controllers in general even when the request names
  // one; enumerateInstances does the narrowing.
  const uint32_t rc = cache.getRepositoryObject(QEL_OBJ_CONTROLLER, "CS", {}, true, views);
  // 1 is a read that found no controller view.
  if (rc != 0 && rc != 1) {
    KyvLogMsg(KYV_LOG_DEBUG, "enumerateInstances Failed");
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve controller objects");
  }
  std::vector<CIMInstance> found;
  for (const CIMInstance& view : views) {
    const std::optional<std::string> system = firstString(view, "Name");
    // SystemName and Name are both derived from this string, so a view without it cannot be keyed
    // and is left out.
    if (!system) continue;
    CIMInstance endpoint;
    endpoint.setPath(path);
    endpoint.addProperty(stringProperty("SystemCreationClassName", "QEL_ControllerComputerSystem", true));
    endpoint.addProperty(stringProperty("SystemName", *system, true));
    endpoint.addProperty(stringProperty("CreationClassName", m_className, true));
    // Part 2 is the text after the first "_": a system name "a_3" gives the endpoint the Name "3".
    endpoint.addProperty(stringProperty("Name", CommonFunctions::getStringAt(*system, 2), true));
    endpoint.addProperty(uint16Property("ConnectionType", m_connectionType));
    endpoint.addProperty(uint16Property("ProtocolIFType", 1));
    endpoint.addProperty(stringProperty("OtherTypeDescription", m_description));
    endpoint.addProperty(uint16Property("Role", 2));
    found.push_back(endpoint);
  }
  return found;
}

void InitiatorProtocolEndpoint::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  trace("Entering", "enumerateInstances");
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  // Runs before the keys are looked at, so a failed controller read throws even for a request that
  // would select nothing.
  std::vector<CIMInstance> all = endpoints(path);
  // No keys gives every endpoint and a SystemName key gives at most one; keys without a SystemName
  // give an empty result and no error.
  if (keys.empty()) {
    out.insert(out.end(), all.begin(), all.end());
  } else if (findProperty(keys, "SystemName") != nullptr) {
    // A SystemName key that holds no string names no controller.
    const std::optional<std::string> wanted = firstString(keys, "SystemName");
    for (const CIMInstance& endpoint : all) {
      const std::optional<std::string> system = firstString(endpoint, "SystemName");
      if (!system) {
        KyvLogMsg(KYV_LOG_DEBUG, "SystemName property corrupted ");
        throw CIMException(CIM_ERR_FAILED, "Corrupted Instances");
      }
      if (wanted && *system == *wanted) {
        out.push_back(endpoint);
        // The first match ends the search, so two views with the same system name still yield one
        // endpoint.
        break;
      }
    }
  }
  trace("Exiting", "enumerateInstances");
}

void InitiatorProtocolEndpoint::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  trace("Entering", "getCIMInstance");
  std::vector<CIMInstance> named;
  // The exception is caught only so that the "Exiting" line is traced; the caller gets a new one
  // with the same code and message.
  try {
    enumerateInstances(path, named, false);
  } catch (CIMException& e) {
    trace("Exiting", "getCIMInstance");
    throw CIMException(e.getErrCode(), e.getErrMessage());
  }
  for (const CIMInstance& endpoint : named) {
    // The enumeration looked at SystemName alone. Comparing the whole path drops an endpoint that
    // matches there but differs elsewhere; the result may then be empty, which is not reported as
    // an error.
    if (endpoint.getPath() == path) out.push_back(endpoint);
  }
  trace("Exiting", "getCIMInstance");
}

void InitiatorProtocolEndpoint::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  tracedInstanceNames(*this, m_traceName, path, out);
}

HHR_NAMESPACE_END
