#pragma once
// A provider process of sfcb (1.3.18, providerDrv.c) as it makes a provider's
// MIs and stops them. sfcb keeps one provider record per class it has
// loaded, and makes an MI of a kind for a record on the first request of
// that kind to its class: one factory call per class and kind, so a library
// serving several classes is created many times over. Its stop (stopProc,
// on a thread of its own for each stop signal) walks the records, last
// loaded first, and calls each kind's terminating cleanup once per library
// (the indication MI's disableIndications just before its cleanup), whatever
// each answers; then it calls exit(0).
#include <string>
#include <vector>

#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"

namespace cmpisim {

class SfcbProviderProcess {
 public:
  // The kinds a class's registration names.
  enum Kind { kInstance = 1, kAssociation = 2, kMethod = 4, kIndication = 8 };

  struct ClassRecord {
    std::string className;
    CMPIInstanceMI* instance = nullptr;
    CMPIAssociationMI* association = nullptr;
    CMPIMethodMI* method = nullptr;
    CMPIIndicationMI* indication = nullptr;
  };

  SfcbProviderProcess(SimProviderHost& host, SimBroker& broker) : host_(host), broker_(broker) {}

  // The record of a class whose requests of these kinds have come: each
  // kind's factory called for it. Records stay for the process's life.
  ClassRecord& load(const std::string& className, int kinds) {
    auto* record = new ClassRecord{className};
    if ((kinds & kInstance) != 0) record->instance = host_.createInstanceMI();
    if ((kinds & kAssociation) != 0) record->association = host_.createAssociationMI();
    if ((kinds & kMethod) != 0) record->method = host_.createMethodMI();
    if ((kinds & kIndication) != 0) record->indication = host_.createIndicationMI();
    records_.insert(records_.begin(), record);  // sfcb links a new record first
    return *record;
  }

  // stopProc's cleanups (not its exit): the statuses they answered, in
  // call order.
  std::vector<CMPIStatus> cleanUp() {
    std::vector<CMPIStatus> answered;
    int cleaned = 0;
    for (ClassRecord* record : records_) {
      if (record->instance != nullptr && (cleaned & kInstance) == 0) {
        answered.push_back(record->instance->ft->cleanup(record->instance, broker_.newContext(), 1));
        cleaned |= kInstance;
      }
      if (record->association != nullptr && (cleaned & kAssociation) == 0) {
        answered.push_back(record->association->ft->cleanup(record->association, broker_.newContext(), 1));
        cleaned |= kAssociation;
      }
      if (record->method != nullptr && (cleaned & kMethod) == 0) {
        answered.push_back(record->method->ft->cleanup(record->method, broker_.newContext(), 1));
        cleaned |= kMethod;
      }
      if (record->indication != nullptr && (cleaned & kIndication) == 0) {
        record->indication->ft->disableIndications(record->indication, broker_.newContext());
        answered.push_back(record->indication->ft->cleanup(record->indication, broker_.newContext(), 1));
        cleaned |= kIndication;
      }
    }
    return answered;
  }

 private:
  SimProviderHost& host_;
  SimBroker& broker_;
  std::vector<ClassRecord*> records_;
};

}  // namespace cmpisim
