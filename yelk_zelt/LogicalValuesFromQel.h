#pragma once
// The RAID values of the tiering product's logical devices (RAID level, name
// and controller of the logical drive behind each), asked of the RAID library,
// which brannet loads by file name only for the time of one question.

#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "RaidLib/Util/TVXLogicalValues.h"

STOR_NAMESPACE_BEGIN
class FilterCollection;
STOR_NAMESPACE_END

// At most this many devices of a collection are looked up.
constexpr unsigned kMaxLogicalValuesSerials = 32;
constexpr const char* kLogicalValuesLibrary = "libQELForZELT.so";

// The records that the RAID library finds for the serial numbers of the first
// 32 devices of the collection. False, with values unchanged, when the library
// or its function is missing, the call fails or finds nothing.
bool getLogicalValuesFromQEL(zelt::FilterCollection* devices, std::vector<TVX_LogicalValues>& values);

// The same with the library named by the caller (a file name or path).
bool getLogicalValuesFromLibrary(const char* library, zelt::FilterCollection* devices,
                                 std::vector<TVX_LogicalValues>& values);
