/*
 * Links each element of one class to the registered profile it conforms to, as one association
 * instance per element. enumerateInstances asks the framework facade for the profiles, picks the
 * one whose InstanceID is the row's, then lists the element names and pairs each with that
 * profile. The rows supply the profile id, element class and association class; the procedure is
 * the same for all of them.
 */
#include "CIM_Providers/hhr/profiles/ConformsToProfile.h"

#include <optional>

#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/profiles/ProfileLookup.h"

HHR_NAMESPACE_BEGIN

namespace {

// Elements are looked up here whatever namespace the request names; the request's namespace
// decides only where profiles are sought and the path of the associations.
constexpr const char* kElementNamespace = "root/kyv/qel/smi_15";

}  // namespace

const ConformsToRow kHostConformsToProfile{"QEL_HostComputerSystemConformsToProfile", "SNIA+BaseServer+1.0.0",
                                           "QEL_HostComputerSystem"};
const ConformsToRow kControllerConformsToProfile{"QEL_ControllerComputerSystemConformsToProfile", "SNIA+HHRC+1.3.0",
                                                 "QEL_ControllerComputerSystem"};
const ConformsToRow kPortControllerConformsToProfile{"QEL_PortControllerConformsToProfile", "SNIA+HHRC+1.3.0",
                                                     "QEL_PortController"};

void ConformsToProfile::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  // Without a facade neither side can be looked up, and the result is simply empty.
  if (facade == nullptr) return;
  const std::string host = path.getHostName();

  // The profiles of the interop namespace the request names.
  CIMObjectPath profiles(host, profileNamespaceFor(path.getNameSpace()), kRegisteredProfileClass, {});
  std::vector<CIMInstance> found;
  facade->enumerateInstances(profiles, found);
  std::optional<CIMObjectPath> chosen;
  for (const CIMInstance& profile : found) {
    // There is no break, so the last profile with the id wins. A profile without an InstanceID
    // string compares as absent and does not match.
    if (firstString(profile, "InstanceID") == std::optional<std::string>(m_row.profileId)) chosen = profile.getPath();
  }
  // Without the profile there is nothing to refer to: no associations, no error, and the elements
  // are not enumerated.
  if (!chosen) return;

  CIMObjectPath elementClass(host, kElementNamespace, m_row.elementClass, {});
  std::vector<CIMObjectPath> elements;
  try {
    facade->enumerateInstanceNames(elementClass, elements);
  } catch (CIMException& e) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: %s.", "enumerateInstances", e.getErrMessage().c_str());
    // The failure is logged and then passed on with its code and message, so the caller can tell
    // it from a class with no elements.
    throw CIMException(e.getErrCode(), e.getErrMessage());
  }
  for (const CIMObjectPath& element : elements) {
    CIMInstance instance(m_row.associationClass);
    instance.setPath(CIMObjectPath(host, path.getNameSpace(), m_row.associationClass, {}));
    // The profile reference is the same in every instance and only ManagedElement varies: two
    // elements give two associations to one profile.
    instance.addCimKeyBinding(referenceProperty("ConformantStandard", *chosen));
    instance.addCimKeyBinding(referenceProperty("ManagedElement", element));
    out.push_back(instance);
  }
}

HHR_NAMESPACE_END
