#pragma once
// Questions about class inheritance put to the object manager (classPathIsA),
// which both providers' association roads ask.
#include <string>

#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/cmpi/Cmpi.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

CIM_ADAPTER_NAMESPACE_BEGIN

// A path that names only a class, for questions to the object manager.
fwf::CIMObjectPath classOnlyPath(const std::string& host, const std::string& nameSpace, const std::string& className);

// Whether the object manager says the path's class is `type` or derives from
// it; an object manager without the function answers "not supported".
bool classPathIsA(const CMPIBroker* broker, const CMPIObjectPath* path, const std::string& type, CMPIStatus* status);

// Whether a class name holds the part ("QEL_", "CIM_"), without regard to
// case, as CIM names compare.
bool containsText(const std::string& text, const char* part);

CIM_ADAPTER_NAMESPACE_END
