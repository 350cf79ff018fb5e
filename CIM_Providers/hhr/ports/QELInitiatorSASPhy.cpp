/*
 * Turns the parallel "IP" arrays of each controller view into PHY instances, with kPhyProperties
 * deciding which arrays are read, as which type, and which values become keys. enumerateInstances
 * gathers the PHYs of all views first and applies the DeviceID key afterwards. getCIMInstance
 * narrows that result by full path, and enumerateInstanceNames takes the paths from it.
 */
#include "CIM_Providers/hhr/ports/QELInitiatorSASPhy.h"

#include <algorithm>
#include <optional>
#include <string>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/ports/ControllerArrays.h"
#include "CIM_Providers/hhr/ports/TracedInstanceNames.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr char kClass[] = "QEL_InitiatorSASPhy";

// The row order is the order in which a PHY receives its properties. Each row also makes its array
// mandatory: a view that lacks one of them yields no PHYs, so adding a row can empty the result
// for views without that array.
const ArrayProperty kPhyProperties[] = {
    {"SystemCreationClassName", ElementKind::Text, true},
    {"CreationClassName", ElementKind::Text, true},
    {"SystemName", ElementKind::Text, true},
    {"DeviceID", ElementKind::Text, true},
    {"AttachedSASAddress", ElementKind::Text, false},
    {"AttachedDeviceType", ElementKind::Number, false},
    {"HardwareMinimumPhysicalLinkRate", ElementKind::WideNumber, false},
    {"HardwareMaximumPhysicalLinkRate", ElementKind::WideNumber, false},
    {"ProgrammedMinimumPhysicalLinkRate", ElementKind::WideNumber, false},
    {"ProgrammedMaximumPhysicalLinkRate", ElementKind::WideNumber, false},
    {"NegotiatedPhysicalLinkRate", ElementKind::WideNumber, false},
};

// The PHYs of one controller view: none when an array is missing, as many
// as the shortest array holds otherwise.
void addPhysOf(const CIMInstance& view, const CIMObjectPath& path, std::vector<CIMInstance>& phys) {
  const std::vector<CIMProperty> properties = view.getPropertyList();
  std::vector<const CIMProperty*> arrays;
  // Starts at the largest value so that the first array sets the count and later ones can only
  // lower it: lengths 8, 8 and 6 give six PHYs.
  size_t count = SIZE_MAX;
  for (const ArrayProperty& wanted : kPhyProperties) {
    const CIMProperty* array = findProperty(properties, wanted.name);
    // Nothing has been appended yet at this point, so a view contributes either complete PHYs or
    // none.
    if (array == nullptr) return;
    arrays.push_back(array);
    count = std::min(count, elementCount(*array, wanted.kind));
  }
  for (size_t i = 0; i < count; ++i) {
    CIMInstance phy;
    // arrays[p] belongs to kPhyProperties[p] because both follow the table's order. The result can
    // be dereferenced unchecked since i stays below the shortest length, so elementAt has a value
    // for each array.
    for (size_t p = 0; p < arrays.size(); ++p) phy.addProperty(*elementAt(*arrays[p], kPhyProperties[p], i));
    phy.setPath(path);
    phys.push_back(phy);
  }
}

}  // namespace

void QELInitiatorSASPhy::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering QELInitiatorSASPhy::enumerateInstances");
  // A request for another class gets an empty answer without a cache read and without an
  // exception.
  if (!CommonFunctions::sameName(path.getClassName(), kClass)) {
    KyvLogMsg(KYV_LOG_DEBUG, "Exiting QELInitiatorSASPhy::enumerateInstances");
    return;
  }
  std::vector<CIMInstance> phys;
  for (const CIMInstance& view : controllerArrays(path, "IP")) addPhysOf(view, path, phys);
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  if (keys.empty()) {
    out.insert(out.end(), phys.begin(), phys.end());
  } else if (std::optional<std::string> wanted = firstString(keys, "DeviceID")) {
    for (const CIMInstance& phy : phys) {
      // Both sides are optionals. wanted holds a value here, so a PHY without a DeviceID string
      // cannot match.
      if (firstString(phy, "DeviceID") == wanted) {
        out.push_back(phy);
        break;
      }
    }
  }
  KyvLogMsg(KYV_LOG_DEBUG, "Exiting QELInitiatorSASPhy::enumerateInstances");
}

void QELInitiatorSASPhy::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering QELInitiatorSASPhy::getCIMInstance");
  std::vector<CIMInstance> named;
  enumerateInstances(path, named, false);
  for (const CIMInstance& phy : named) {
    // The enumeration compared DeviceID only, and without keys it returns all PHYs; the path
    // comparison makes the final choice.
    if (phy.getPath() == path) out.push_back(phy);
  }
  KyvLogMsg(KYV_LOG_DEBUG, "Exiting QELInitiatorSASPhy::getCIMInstance");
}

void QELInitiatorSASPhy::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  tracedInstanceNames(*this, "QELInitiatorSASPhy", path, out);
}

HHR_NAMESPACE_END
