#pragma once
// The four MIs an object manager makes of a loaded provider, and its
// shutdown: one terminating cleanup per MI.
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"

namespace cmpisim {

struct ProviderMIs {
  void createAll(SimProviderHost& host) {
    instance = host.createInstanceMI();
    association = host.createAssociationMI();
    method = host.createMethodMI();
    indication = host.createIndicationMI();
  }
  void cleanUpEveryMI(SimBroker& broker) {
    instance->ft->cleanup(instance, broker.newContext(), 1);
    association->ft->cleanup(association, broker.newContext(), 1);
    method->ft->cleanup(method, broker.newContext(), 1);
    indication->ft->cleanup(indication, broker.newContext(), 1);
  }

  CMPIInstanceMI* instance = nullptr;
  CMPIAssociationMI* association = nullptr;
  CMPIMethodMI* method = nullptr;
  CMPIIndicationMI* indication = nullptr;
};

}  // namespace cmpisim
