#pragma once
// The object manager's interop namespace, where the RAID provider's
// registered profiles live. Object managers name it differently, so the
// provider's start settles it once (its settings, else the object manager's
// own answer) and every profile reference made outside it names it;
// "root/interop" until something says otherwise.
#include <optional>
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

inline constexpr const char* kDefaultInteropNamespace = "root/interop";
// The names object managers give their interop namespace, in the order the
// provider's start asks for them.
inline constexpr const char* kInteropNamespaceCandidates[] = {"root/interop", "interop", "root/PG_InterOp"};

std::string interopNamespace();
// An empty name restores the default.
void setInteropNamespace(const std::string& nameSpace);
// Whether a request's namespace is the object manager's interop namespace:
// the one the start settled or a name object managers give it (names
// compared without regard to case).
bool isInteropNamespace(const std::string& nameSpace);

// The namespace set in the provider's settings: a line
// "InteropNamespace=<namespace>" of "qelProvider.conf" in the configuration
// directory, after its first line (the refresh interval's). Blanks around the
// name are dropped; empty when the file or the line is missing or names none.
std::optional<std::string> configuredInteropNamespace();

CIM_FWF_NAMESPACE_END
