#pragma once
// The CIM classes the RAID provider registers, from its own registration
// table, in lower case. Only standard types cross this header, so a test need
// not be compiled as part of the framework's build.

#include <string>
#include <vector>

namespace kalvorintest {

std::vector<std::string> registeredClasses();

}  // namespace kalvorintest
