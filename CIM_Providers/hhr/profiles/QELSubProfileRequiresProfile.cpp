#include "CIM_Providers/hhr/profiles/QELSubProfileRequiresProfile.h"

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/profiles/ProfileLookup.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kAssociationClass = "QEL_SubProfileRequiresProfile";

}  // namespace

void QELSubProfileRequiresProfile::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  const CIMObjectPath smis = adap::cmpi::g_cimPGSMIS5RegProfObjPath;
  const CIMObjectPath server = adap::cmpi::g_cimPGServer5RegProfObjPath;
  const std::string host = path.getHostName();

  CIMObjectPath baseServer;
  CIMObjectPath hhrc;
  for (const CIMObjectPath& profile : interopNames(host, kRegisteredProfileClass)) {
    const std::string id = firstKeyText(profile);
    if (id == "SNIA+BaseServer+1.0.0") baseServer = profile;
    if (id == "SNIA+HHRC+1.3.0") hhrc = profile;
  }

  auto append = [&](const CIMObjectPath& antecedent, const CIMObjectPath& dependent) {
    if (isEmptyPath(antecedent) || isEmptyPath(dependent)) return;
    CIMInstance instance(kAssociationClass);
    instance.setPath(CIMObjectPath(host, kInteropNamespace, kAssociationClass, {}));
    instance.addCimKeyBinding(referenceProperty("Antecedent", antecedent));
    instance.addCimKeyBinding(referenceProperty("Dependent", dependent));
    out.push_back(instance);
  };
  for (const CIMObjectPath& subProfile : interopNames(host, kRegisteredSubProfileClass)) {
    append(hhrc, subProfile);
    if (firstKeyText(subProfile) != "SNIA+Indication+1.5.0") continue;
    append(smis, subProfile);
    append(server, subProfile);
  }
  append(baseServer, hhrc);
}

HHR_NAMESPACE_END
