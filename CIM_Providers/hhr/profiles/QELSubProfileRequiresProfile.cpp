/*
 * Collects the HHRC and Base Server paths from the registered profiles, then walks the
 * sub-profiles and appends one association per requirement. The profiles have to be read first,
 * since a pair with a still empty path is dropped without notice.
 */
#include "CIM_Providers/hhr/profiles/QELSubProfileRequiresProfile.h"

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/profiles/ProfileLookup.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kAssociationClass = "QEL_SubProfileRequiresProfile";

}  // namespace

void QELSubProfileRequiresProfile::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  // The start-up's profile paths, named in the request's namespace as every
  // other profile of the answer.
  CIMObjectPath smis = adap::cmpi::g_cimPGSMIS5RegProfObjPath;
  CIMObjectPath server = adap::cmpi::g_cimPGServer5RegProfObjPath;
  // Only the local copies change, so the adapter's globals keep their own namespace. An unfilled
  // path still counts as empty afterwards, because isEmptyPath looks at class and keys alone.
  smis.setNameSpace(path.getNameSpace());
  server.setNameSpace(path.getNameSpace());
  const std::string host = path.getHostName();

  // Both stay empty when their id is not reported, and append then skips their pairs.
  CIMObjectPath baseServer;
  CIMObjectPath hhrc;
  for (const CIMObjectPath& profile : interopNames(path, kRegisteredProfileClass)) {
    const std::string id = firstKeyText(profile);
    if (id == "SNIA+BaseServer+1.0.0") baseServer = profile;
    if (id == "SNIA+HHRC+1.3.0") hhrc = profile;
  }

  auto append = [&](const CIMObjectPath& antecedent, const CIMObjectPath& dependent) {
    if (isEmptyPath(antecedent) || isEmptyPath(dependent)) return;
    CIMInstance instance(kAssociationClass);
    instance.setPath(CIMObjectPath(host, path.getNameSpace(), kAssociationClass, {}));
    instance.addCimKeyBinding(referenceProperty("Antecedent", antecedent));
    instance.addCimKeyBinding(referenceProperty("Dependent", dependent));
    out.push_back(instance);
  };
  for (const CIMObjectPath& subProfile : interopNames(path, kRegisteredSubProfileClass)) {
    append(hhrc, subProfile);
    if (firstKeyText(subProfile) != "SNIA+Indication+1.5.0") continue;
    append(smis, subProfile);
    append(server, subProfile);
  }
  // Here the dependent is itself a profile. With all 14 sub-profiles and both start-up paths
  // present, the total is 14 + 2 + 1 = 17 instances.
  append(baseServer, hhrc);
}

HHR_NAMESPACE_END
