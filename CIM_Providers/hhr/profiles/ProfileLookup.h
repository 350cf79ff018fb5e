#pragma once
// Finding registered profiles through the framework facade.

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// The names of a profile class on the request's host, in the request's
// namespace (the object manager's interop namespace); none without a facade.
std::vector<CIMObjectPath> interopNames(const CIMObjectPath& request, const std::string& className);
// The namespace whose registered profiles an association asked in
// `requestNamespace` names: that namespace itself (an object manager's
// interop namespace), or the object manager's interop namespace as the
// provider's start settled it when the request comes from the providers'
// element namespace, where no profile is registered.
std::string profileNamespaceFor(const std::string& requestNamespace);
// The string value of a path's first key binding; empty when it has none.
std::string firstKeyText(const CIMObjectPath& path);
// Whether a path names nothing (a start-up path that was never filled).
bool isEmptyPath(const CIMObjectPath& path);

HHR_NAMESPACE_END
