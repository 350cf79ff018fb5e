#pragma once
// One registered profile or sub-profile: the values of its five properties,
// in the order the tables list them (not the order of the instance's
// properties).

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

struct _RegProfile {
  std::string instanceId;  // organisation "+" name "+" version
  uint16_t registeredOrganization = 0;  // 11 SNIA, 2 DMTF
  std::string registeredName;
  std::string registeredVersion;
  std::vector<uint16_t> advertiseTypes;  // 3 SLP, 2 not advertised
};

constexpr const char* kRegisteredProfileClass = "QEL_RegisteredProfile";
constexpr const char* kRegisteredSubProfileClass = "QEL_RegisteredSubProfile";

// The four profiles and the fourteen sub-profiles the provider implements.
const std::vector<_RegProfile>& registeredProfileRows();
const std::vector<_RegProfile>& registeredSubProfileRows();

// The instance of a row: the request's host and namespace, the class,
// "InstanceID" as its only key.
CIMInstance profileInstance(const _RegProfile& row, const std::string& host, const std::string& nameSpace,
                            const std::string& className);

HHR_NAMESPACE_END
