#pragma once
// Steps that the setting, drive, SSD-cache and job routines share: the
// target read from the path (with the routine's leaving line when it is
// absent or malformed), the closing success or failure line, and scalar
// out-arguments.

#include <cstdint>
#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

ACCESS_NAMESPACE_BEGIN

// "CSName" or the first "DDDeviceID": 13 absent, 4 malformed. With a
// routine name, a refusal logs "<routine> exits with without calling REZ
// Func" at debug level.
_REZIF_Return targetController(const CIMObjectPath& path, const char* routine, uint16_t& controller);
_REZIF_Return targetDevice(const CIMObjectPath& path, const char* routine, _pdiskIdf& device);

// The routine's result; its success line (or failure line) at debug level.
_REZIF_Return finishRoutine(unsigned int result, const char* successLine, const char* failureLine = nullptr);

// A non-key scalar out-argument.
void addUint32Out(CIMMethodParam& out, const char* name, uint32_t value);
void addUint64Out(CIMMethodParam& out, const char* name, uint64_t value);

ACCESS_NAMESPACE_END
