/*
 * Holds the fixed tables of profiles and sub-profiles and turns a single row into a CIM instance.
 * FixedProfileTable copies a table when constructed and calls profileInstance for each row on
 * every enumeration, so the order here is the order of the answer. Association classes match some
 * of these ids as exact text, so an id changed here has to be changed there too.
 */
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/profiles/RegisteredProfileRow.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr uint16_t kSnia = 11;
constexpr uint16_t kDmtf = 2;
// Built during static initialisation and copied into the tables on their first use, so that first
// call has to come after this file's statics are set up.
const std::vector<uint16_t> kSlp{3};
const std::vector<uint16_t> kNotAdvertised{2};

}  // namespace

const std::vector<_RegProfile>& registeredProfileRows() {
  // Built once, on the first call, and alive until the program ends, so the returned reference
  // stays valid. QELSubProfileRequiresProfile looks for the HHRC and Base Server ids.
  static const std::vector<_RegProfile> rows{
      {"SNIA+HHRC+1.3.0", kSnia, "Host Hardware RAID Controller", "1.3.0", kSlp},
      {"SNIA+BaseServer+1.0.0", kSnia, "Base Server", "1.0.0", kSlp},
      {"SNIA+SMI-S+1.5.0", kSnia, "SMI-S", "1.5.0", kSlp},
      {"SNIA+Server+1.5.0", kSnia, "Server", "1.5.0", kSlp},
  };
  return rows;
}

const std::vector<_RegProfile>& registeredSubProfileRows() {
  // Indication is the only row here advertised through SLP, and its id also earns it two more
  // associations in QELSubProfileRequiresProfile. The first two ids decide which software
  // identities conform.
  static const std::vector<_RegProfile> rows{
      {"SNIA+DiskDriveLite+1.5.0", kSnia, "Disk Drive Lite", "1.5.0", kNotAdvertised},
      {"DMTF+SoftwareInventory+1.0.0", kDmtf, "Software Inventory", "1.0.0", kNotAdvertised},
      {"SNIA+StorageEnclosure+1.3.0", kSnia, "Storage Enclosure", "1.3.0", kNotAdvertised},
      {"SNIA+BlockServices+1.5.0", kSnia, "Block Services", "1.5.0", kNotAdvertised},
      {"SNIA+Software+1.4.0", kSnia, "Software", "1.4.0", kNotAdvertised},
      {"SNIA+JobControl+1.3.0", kSnia, "Job Control", "1.3.0", kNotAdvertised},
      {"SNIA+ExtentComposition+1.5.0", kSnia, "Extent Composition", "1.5.0", kNotAdvertised},
      {"SNIA+DiskSparing+1.5.0", kSnia, "Disk Sparing", "1.5.0", kNotAdvertised},
      {"SNIA+SASInitiatorPorts+1.4.0", kSnia, "SAS Initiator Ports", "1.4.0", kNotAdvertised},
      {"SNIA+DATargetPorts+1.4.0", kSnia, "DA Target Ports", "1.4.0", kNotAdvertised},
      {"DMTF+PhysicalAsset+1.0.0", kDmtf, "Physical Asset", "1.0.0", kNotAdvertised},
      {"SNIA+Indication+1.5.0", kSnia, "Indication", "1.5.0", kSlp},
      {"DMTF+Battery+1.0.0", kDmtf, "Battery", "1.0.0", kNotAdvertised},
      {"SNIA+ProfileRegistration+1.0.0", kSnia, "Profile Registration", "1.0.0", kNotAdvertised},
  };
  return rows;
}

CIMInstance profileInstance(const _RegProfile& row, const std::string& host, const std::string& nameSpace,
                            const std::string& className) {
  CIMInstance instance(className);
  instance.setPath(CIMObjectPath(host, nameSpace, className, {}));
  // Has to remain the first key, because firstKeyText takes whatever key comes first as the
  // profile id.
  instance.addCimKeyBinding(stringProperty("InstanceID", row.instanceId, true));
  instance.addProperty(stringProperty("RegisteredName", row.registeredName));
  instance.addProperty(stringProperty("RegisteredVersion", row.registeredVersion));
  instance.addProperty(uint16Property("RegisteredOrganization", row.registeredOrganization));
  instance.addProperty(uint16ArrayProperty("AdvertiseTypes", row.advertiseTypes));
  return instance;
}

HHR_NAMESPACE_END
