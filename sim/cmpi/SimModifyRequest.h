#pragma once
// ModifyInstance as the imitated object manager hands a client's request to
// a provider. A client that names no properties leaves the property list
// null under sfcb; OpenPegasus instead names every property of the instance
// it received, those without a value among them. sfcb hands the provider
// not the client's instance but one it makes from the class
// (SfcbClientInstance.h), where the test holds the class; OpenPegasus the
// client's.
#include <optional>
#include <string>
#include <vector>

#include "sim/cmpi/SimBroker.h"

namespace cmpisim {

// The property list the provider receives for the client's list (none: a
// null list).
std::optional<std::vector<std::string>> handedOverPropertyList(SimBroker& broker, const CMPIInstance* sent,
                                                               const std::vector<std::string>* clientList);

// Calls the provider's modifyInstance with that list.
CMPIStatus modifyAsObjectManager(SimBroker& broker, CMPIInstanceMI* mi, const CMPIContext* context,
                                 const CMPIResult* result, const CMPIObjectPath* path, const CMPIInstance* sent,
                                 const std::vector<std::string>* clientList = nullptr);

}  // namespace cmpisim
