#pragma once
// Where the host classes read the host's name and addresses: the OS layer's
// functions, which a test replaces with its own (the OS layer reports no
// address on this system).

#include <optional>
#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

struct HostFacts {
  KyvReturnCode (*readName)(char* buffer, int length) = KyvGetHostName;
  KyvReturnCode (*readAddresses)(KyvIPAddressList* list) = KyvGetHostIPAddress;
};

// Replaces both readers; a default HostFacts restores the OS layer's.
void setHostFacts(const HostFacts& facts);

constexpr int kHostNameBuffer = 256;

// The host name, or the reader's non-zero result. A name that fills the
// whole buffer may have been cut and counts as a failure (result 1).
KyvReturnCode hostName(std::string& name);
// The first address that does not contain "127.0.0" (each skipped one is
// logged); empty when the query fails or reports none.
std::string firstExternalAddress();

HHR_NAMESPACE_END
