#pragma once
// The namespace where the provider's registration places its own classes
// (every class but the profile classes, which live in the object manager's
// interop namespace). Each provider names its own; a test build whose classes
// are staged in another namespace names that one at its start.
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

// Defined by each provider's framework units.
extern const char* const kProviderElementNamespace;

std::string elementNamespace();
// An empty name restores the provider's own.
void setElementNamespace(const std::string& nameSpace);
// Whether two namespace names are one (compared without regard to case).
bool sameNamespace(const std::string& left, const std::string& right);

CIM_FWF_NAMESPACE_END
