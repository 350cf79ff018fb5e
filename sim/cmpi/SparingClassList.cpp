/*
 * Supplies the fixed table of sparing classes, as rows of class name, superclass and key names,
 * and passes it to addClassRows to enter it in a broker.
 */
#include "sim/cmpi/SparingClassList.h"

namespace cmpisim {

const std::vector<SimClassRow>& sparingClassRows() {
  static const std::vector<std::string> dependency = {"Antecedent", "Dependent"};
  static const std::vector<std::string> member = {"Collection", "Member"};
  // Built once, on the first call, so the returned reference stays good for later callers. The two
  // key lists above have to come first: the rows for member and dependency associations take their
  // keys from them.
  static const std::vector<SimClassRow> rows = {
      {"QEL_SpareConfigurationService", "CIM_Service",
       {"CreationClassName", "Name", "SystemCreationClassName", "SystemName"}},
      {"QEL_SpareConfigurationCapabilities", "CIM_Capabilities", {"InstanceID"}},
      {"QEL_DedicatedMemberOfCollection", "CIM_MemberOfCollection", member},
      {"QEL_GlobalIsSpare", "CIM_IsSpare", dependency},
      {"QEL_GlobalMemberOfCollection", "CIM_MemberOfCollection", member},
      {"QEL_DedicatedHostedCollection", "CIM_HostedCollection", dependency},
      {"QEL_GlobalStorageRedundancyCollection", "CIM_HostedCollection", dependency},
      {"QEL_HostedSpareConfigurationService", "CIM_HostedService", dependency},
      {"QEL_FailOverHostedCollection", "CIM_HostedCollection", dependency},
      {"QEL_SpareConfCapElementCapabilities", "CIM_ElementCapabilities", {"ManagedElement", "Capabilities"}},
      {"QEL_FailOverMemberOfCollection", "CIM_MemberOfCollection", member},
  };
  return rows;
}

void addSparingClasses(SimBroker& broker) { addClassRows(broker, sparingClassRows()); }

}  // namespace cmpisim
