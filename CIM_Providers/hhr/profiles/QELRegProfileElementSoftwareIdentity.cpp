/*
 * Joins two freshly read lists of names, software identities and registered profiles, into
 * conformance associations. The identities come from a fixed namespace and the profiles from the
 * one profileNamespaceFor settles; of all pairs, those that conforms accepts become instances. Get
 * and name requests reach the same enumeration through the base classes, so a change to the
 * pairing shows in them too.
 */
#include "CIM_Providers/hhr/profiles/QELRegProfileElementSoftwareIdentity.h"

#include <optional>
#include <stdexcept>

#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/profiles/ProfileLookup.h"
#include "CIM_Providers/hhr/profiles/RegisteredProfileRow.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kAssociationClass = "QEL_SoftwareIdentityConformsToProfile";
constexpr const char* kIdentityNamespace = "root/kyv/qel/smi_15";
constexpr const char* kSoftwareInventory = "DMTF+SoftwareInventory+1.0.0";
constexpr const char* kDiskDriveLite = "SNIA+DiskDriveLite+1.5.0";

// The identity classes in the order their instances are listed.
constexpr const char* kIdentityClasses[] = {"QEL_FirmwareSoftwareIdentity", "QEL_DriverSoftwareIdentity",
                                            "QEL_DiskDriveSoftwareIdentity", "QEL_BiosSoftwareIdentity",
                                            "QEL_ApplicationSoftwareIdentity"};
constexpr const char* kProfileClasses[] = {kRegisteredProfileClass, kRegisteredSubProfileClass};

// Whether an identity of this class conforms to the profile of this id
// (both compared exactly).
bool conforms(const std::string& profileId, const std::string& identityClass) {
  // This id is settled here alone: a BIOS identity gets false at once and the list below is not
  // consulted.
  if (profileId == kDiskDriveLite) return identityClass == "QEL_DiskDriveSoftwareIdentity";
  if (profileId != kSoftwareInventory) return false;
  // The drive class is missing from this list, so a drive identity pairs with disk drive lite
  // only.
  for (const char* className : {"QEL_ApplicationSoftwareIdentity", "QEL_BiosSoftwareIdentity",
                                "QEL_DriverSoftwareIdentity", "QEL_FirmwareSoftwareIdentity"}) {
    if (identityClass == className) return true;
  }
  return false;
}

template <size_t N>
std::vector<CIMObjectPath> namesOf(FrameworkFacade& facade, const std::string& host, const std::string& nameSpace,
                                   const char* const (&classes)[N]) {
  std::vector<CIMObjectPath> names;
  for (const char* className : classes) {
    CIMObjectPath classPath(host, nameSpace, className, {});
    // The same list is handed over for each class, which relies on the facade adding to it rather
    // than replacing it.
    facade.enumerateInstanceNames(classPath, names);
  }
  return names;
}

// A registered profile's path always carries its InstanceID; one without
// it is not a profile path at all.
std::string profileIdOf(const CIMObjectPath& profile) {
  std::optional<std::string> id = firstString(profile.getKeyBindings(), "InstanceID");
  // This is no CIMException, so the logging catch in SelfEnumeratingPlugin lets it pass and the
  // whole request ends with it.
  if (!id) throw std::out_of_range(profile.toString() + " has no InstanceID");
  return *id;
}

}  // namespace

// The enumeration writes the literal "ManagedElement" instead of calling this, which spares a pair
// of trace lines per instance; the two texts have to stay equal.
std::string QELRegProfileElementSoftwareIdentity::getDependentPropertyName() {
  smisTrace("ENTER-SMIS::", "getDependentPropertyName");
  smisTrace("EXIT-SMIS::", "getDependentPropertyName");
  return "ManagedElement";
}

void QELRegProfileElementSoftwareIdentity::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out,
                                                              bool) {
  smisTrace("ENTER-SMIS::", "enumerateInstances");
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade == nullptr) return;
  const std::string host = path.getHostName();
  const std::vector<CIMObjectPath> identities = namesOf(*facade, host, kIdentityNamespace, kIdentityClasses);
  const std::vector<CIMObjectPath> profiles = namesOf(*facade, host, profileNamespaceFor(path.getNameSpace()), kProfileClasses);
  const CIMObjectPath associationPath(host, path.getNameSpace(), kAssociationClass, {});
  for (const CIMObjectPath& profile : profiles) {
    // Read before the inner loop, so a profile path without an id throws even when there are no
    // identities.
    const std::string profileId = profileIdOf(profile);
    for (const CIMObjectPath& identity : identities) {
      // With the 18 table rows reported and one identity in each of the five classes, four pairs
      // pass for software inventory and one for disk drive lite: five instances.
      if (!conforms(profileId, identity.getClassName())) continue;
      CIMInstance instance(kAssociationClass);
      instance.setPath(associationPath);
      // Both references are keys, as the pair is what tells one instance from another when a get
      // compares paths.
      instance.addCimKeyBinding(referenceProperty(getAntecedentPropertyName(), profile));
      instance.addCimKeyBinding(referenceProperty("ManagedElement", identity));
      out.push_back(instance);
    }
  }
  smisTrace("EXIT-SMIS::", "enumerateInstances");
}

HHR_NAMESPACE_END
