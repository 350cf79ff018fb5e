#pragma once
// The controllers that the per-controller sparing classes (the spare
// configuration service and its capabilities) are built from: each cached
// controller's "Name" key, read with the controller view's prefix.

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// The controllers a request selects. Another class than `className` (exact):
// none. No key bindings: every controller. With keys: the controller named
// by the text after the first "_" of the first `idKey` binding (the text
// before it is not compared; no such binding selects "qelController_",
// which names none). No cache: code 1 "Failed to retrieve objects of
// <class>"; a failed query or no match: a debug line and none.
void readSparingControllers(const CIMObjectPath& path, const char* className, const char* idKey,
                            std::vector<CIMInstance>& controllers);

// The controller number of a cached controller's "Name": its text after the
// first "_", the whole text without one.
std::string sparingControllerNumber(const std::string& controllerName);

HHR_NAMESPACE_END
