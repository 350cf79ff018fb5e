/*
 * Answers an enumeration with one fixed instance. The constructor formats the version text once,
 * and enumerateInstances builds the instance anew from that text and the constants, so repeated
 * calls give the same properties under the path of each request.
 */
#include "CIM_Providers/hhr/identities/QELApplicationSoftwareIdentity.h"

#include <cstdio>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kIdentity = "SMI-S Provider";
constexpr uint16_t kApplicationSoftware = 4;

}  // namespace

QELApplicationSoftwareIdentity::QELApplicationSoftwareIdentity() {
  smisTrace("ENTER-SMIS::", "QELApplicationSoftwareIdentity");
  char version[32];
  snprintf(version, sizeof(version), "%d.%d.%d.%d", 1, 0, 0, 1);
  m_versionString = version;
  smisTrace("EXIT-SMIS::", "QELApplicationSoftwareIdentity");
}

void QELApplicationSoftwareIdentity::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  smisTrace("ENTER-SMIS::", "enumerateInstances");
  CIMInstance identity;
  identity.setPath(path);
  // InstanceID and Name carry the same text, but only InstanceID is marked as a key.
  identity.addProperty(stringProperty("InstanceID", kIdentity, true));
  identity.addProperty(stringProperty("VersionString", m_versionString));
  identity.addProperty(stringProperty("Manufacturer", "KYV-Talvik"));
  identity.addProperty(uint16ArrayProperty("Classifications", {kApplicationSoftware}));
  identity.addProperty(CIMProperty("IsEntity", CIMValue<bool>(true, false, false), false, PDT_BOOLEAN, false));
  identity.addProperty(stringProperty("Name", kIdentity));
  out.push_back(identity);
  smisTrace("EXIT-SMIS::", "enumerateInstances");
}

HHR_NAMESPACE_END
