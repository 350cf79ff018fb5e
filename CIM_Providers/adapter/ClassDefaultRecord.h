#pragma once
// The values an object manager puts into a new instance of a class before
// the provider sets any: the defaults the class declares. A client that reads
// an instance receives them for the properties the provider does not set and
// hands them back in a modification; they are no change.
//
// They are learnt from the instances the object manager makes for the
// provider's answers (CMNewInstance outside a modification), once per class.
// During a ModifyInstance one object manager (OpenPegasus) answers
// CMNewInstance with a copy of the client's instance, so the defaults are
// never read there: the client's own values would pass for the class's.
#include <string>
#include <vector>

#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/cmpi/Cmpi.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/framework/values/CIMProperty.h"

CIM_ADAPTER_NAMESPACE_BEGIN

// Whether the class's defaults in that namespace are known (names without
// case).
bool classDefaultsKnown(const std::string& nameSpace, const std::string& className);

// Records (anew) the values of a new instance the object manager made for
// the class of `classPath`, before the provider set anything in it. A value
// that cannot be read leaves the record as it was.
void recordClassDefaults(const CMPIInstance* fresh, const fwf::CIMObjectPath& classPath);

// The recorded defaults of the class; none when it was never recorded (no
// instance of it was answered in this process), and a change of a property
// the provider lacks is then refused whatever its value.
std::vector<fwf::CIMProperty> recordedClassDefaults(const std::string& nameSpace, const std::string& className);

CIM_ADAPTER_NAMESPACE_END
