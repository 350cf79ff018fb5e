#pragma once
// The values a controller-wide setting takes, checked before any controller
// command, whether the change comes as a method or as ModifyInstance: the
// controller's command carries them in one byte and takes any byte.

#include <cstdint>

#include "CIM_Providers/access/AccessNamespace.h"

ACCESS_NAMESPACE_BEGIN

// The drives' global write-cache policy: 0 disabled, 1 enabled, 2 drive
// specific.
bool acceptedWriteCachePolicy(uint32_t policy);
// The global maximum SAS link rate in Gbit/s: 6 or 12.
bool acceptedLinkRate(uint32_t rate);

ACCESS_NAMESPACE_END
