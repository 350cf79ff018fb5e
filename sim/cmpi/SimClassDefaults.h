#pragma once
// The default values a class declares, as an object manager that builds a
// new instance from its class (OpenPegasus) puts them into the instance: the
// scalar defaults of the class's own and inherited properties, each under
// the name the class declares it by. A default of NULL, of an array or of a
// type read here as no value is left out.
#include <string>
#include <vector>

#include "sim/cmpi/SimBroker.h"

namespace cmpisim {

std::vector<SimNamedData> classDefaults(SimBroker& broker, const SimClassStore::HeldClass& held);

// Every property the class declares (own and inherited), under its declared
// name and of its declared CMPI type: the scalar default where the class
// gives one as above, else no value. This is how sfcb (built with its
// default properties) starts an instance it makes from a class.
std::vector<SimNamedData> everyClassProperty(SimBroker& broker, const SimClassStore::HeldClass& held);

// The CMPI type of a declared property ("uint16", "string[]", "ref").
CMPIType declaredCmpiType(const MofProperty& property);

}  // namespace cmpisim
