// The RAID provider's factories under a second provider name. An object
// manager that keeps its registrations by provider name would fold a second
// library registered as "Kalvorin" into the first one's entry (and process);
// under this name the test build runs in a process of its own beside the
// storage test provider, and each factory hands on to the library's.
#include "CIM_Providers/adapter/CmpiEntryPoints.h"

extern "C" {
CMPIInstanceMI* Kalvorin_Create_InstanceMI(const CMPIBroker*, const CMPIContext*, CMPIStatus*);
CMPIMethodMI* Kalvorin_Create_MethodMI(const CMPIBroker*, const CMPIContext*, CMPIStatus*);
CMPIIndicationMI* Kalvorin_Create_IndicationMI(const CMPIBroker*, const CMPIContext*, CMPIStatus*);
CMPIAssociationMI* Kalvorin_Create_AssociationMI(const CMPIBroker*, const CMPIContext*, CMPIStatus*);
}

CMPI_PROVIDER_EXPORT CMPIInstanceMI* KalvorinSim_Create_InstanceMI(const CMPIBroker* broker,
                                                                   const CMPIContext* context, CMPIStatus* status) {
  return Kalvorin_Create_InstanceMI(broker, context, status);
}
CMPI_PROVIDER_EXPORT CMPIMethodMI* KalvorinSim_Create_MethodMI(const CMPIBroker* broker, const CMPIContext* context,
                                                               CMPIStatus* status) {
  return Kalvorin_Create_MethodMI(broker, context, status);
}
CMPI_PROVIDER_EXPORT CMPIIndicationMI* KalvorinSim_Create_IndicationMI(const CMPIBroker* broker,
                                                                       const CMPIContext* context,
                                                                       CMPIStatus* status) {
  return Kalvorin_Create_IndicationMI(broker, context, status);
}
CMPI_PROVIDER_EXPORT CMPIAssociationMI* KalvorinSim_Create_AssociationMI(const CMPIBroker* broker,
                                                                         const CMPIContext* context,
                                                                         CMPIStatus* status) {
  return Kalvorin_Create_AssociationMI(broker, context, status);
}
