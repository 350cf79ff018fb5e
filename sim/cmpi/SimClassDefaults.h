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

}  // namespace cmpisim
