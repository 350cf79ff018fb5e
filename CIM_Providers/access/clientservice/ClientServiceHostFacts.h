#pragma once
// The host facts the client service names: the host name and the host's
// address list. They come from the OS layer; tests put their own in.

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

struct ClientServiceHostFacts {
  KyvReturnCode (*hostName)(char* buffer, int length) = KyvGetHostName;
  KyvReturnCode (*addresses)(KyvIPAddressList* list) = KyvGetHostIPAddress;
};

// The facts in use; setClientServiceHostFacts with a default-made value
// restores the OS layer's.
ClientServiceHostFacts clientServiceHostFacts();
void setClientServiceHostFacts(const ClientServiceHostFacts& facts);

ACCESS_NAMESPACE_END
