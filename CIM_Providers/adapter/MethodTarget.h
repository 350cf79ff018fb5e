#pragma once
// The path an extrinsic method runs on, as the entry layer decides it for
// every class before the class sees the call: a path with keys must name
// exactly one instance of the class, every key compared (key names without
// regard to case, values as the class gives them), and the method then runs
// on that instance's own path, so the class and its routines read the keys
// under the names and types the class declares. A path that names no
// instance, or names it only in part, reaches no controller or driver.
#include <optional>

#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/framework/FrameworkFacade.h"

CIM_ADAPTER_NAMESPACE_BEGIN

// An instance's own path with the request's host and namespace.
fwf::CIMObjectPath asRequested(fwf::CIMObjectPath own, const fwf::CIMObjectPath& request);

// The own path of the one instance of the request's class whose keys are
// exactly the request's, with the request's host and namespace; none when
// no instance, or more than one, has them. The class's own names are read,
// so nothing reaches the storage before the path is known to name one.
std::optional<fwf::CIMObjectPath> namedInstancePath(fwf::FrameworkFacade& facade, const fwf::CIMObjectPath& request);

// The own path of the one instance the request's path names, with the
// request's host and namespace. A path without keys names the class: it is
// returned unchanged for a class whose methods serve the class (or that has
// none), and refused for a class whose methods act on their instance. A
// class whose methods also take their object's id (methodIdProperty) is
// named as well by a path holding that id as a key, when the id is one
// instance's and every other key given is that instance's too.
// CIMException 6 ("not found") for a path that names no instance: a key
// missing, one more, or one of another value.
fwf::CIMObjectPath methodTarget(fwf::FrameworkFacade& facade, const fwf::CIMObjectPath& request);

CIM_ADAPTER_NAMESPACE_END
