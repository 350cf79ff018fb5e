#pragma once
// Reading and replacing one property of the cached instance of a controller,
// a logical drive (concrete pool first, then the upper range) or a physical
// device. A read that fails leaves a scalar output as it was and a list
// output empty; codes: 10 (instance missing or not unique for a controller,
// empty value list, missing property), 13 and 14 from the lookups.
// A 32-bit read of a property the instance lacks answers 0 and changes
// nothing; every other read of a missing property answers 10.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"

ACCESS_NAMESPACE_BEGIN

uint32_t getCacheProperty(std::string name, unsigned short controller, unsigned char& out);
uint32_t getCacheProperty(std::string name, unsigned short controller, std::vector<unsigned int>& out);
uint32_t getCacheProperty(std::string name, unsigned short controller, unsigned int& out);
uint32_t getCacheProperty(std::string name, unsigned short controller, bool& out);
uint32_t getCacheProperty(std::string name, unsigned short controller, unsigned short& out);
uint32_t getCacheProperty(std::string name, unsigned short controller, std::vector<std::string>& out);
uint32_t getCacheProperty(std::string name, unsigned short controller, std::string& out);
uint32_t getCacheProperty(std::string name, _vdiskIdf drive, unsigned int& out);
uint32_t getCacheProperty(std::string name, _vdiskIdf drive, unsigned short& out);
uint32_t getCacheProperty(std::string name, _pdiskIdf device, std::string& out);
uint32_t getCacheProperty(std::string name, _pdiskIdf device, std::vector<std::string>& out);
uint32_t getCacheProperty(std::string name, _pdiskIdf device, bool& out);
uint32_t getCacheProperty(std::string name, _pdiskIdf device, unsigned int& out);
uint32_t getCacheProperty(std::string name, _pdiskIdf device, unsigned long long& out);
uint32_t getCacheProperty(std::string name, _pdiskIdf device, unsigned short& out);

// Replaces one uint16 property of the controller's instance: 0, 3 when the
// cache refuses, or the lookup's code.
uint32_t setCacheProperty(std::string name, unsigned short controller, unsigned short value);
// The same for a device, refused with 2 while the current value is empty or
// 2, and with 10 when the device has no such property.
uint32_t setCacheProperty(std::string name, _pdiskIdf device, unsigned short value);

ACCESS_NAMESPACE_END
