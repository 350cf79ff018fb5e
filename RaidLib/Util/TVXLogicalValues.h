#pragma once
// The record that the RAID library's getLogicalValues fills for each found
// logical drive, and that function's C signature. Flavour-neutral: a tool
// that loads the library by file name includes it to call the function.

#include <stddef.h>
#include <stdint.h>

#include <string>

struct TVX_LogicalValues {
  char serialNumber[9];         // the requested serial number, first 8 characters
  uint32_t raidLevel;           // EnumRaidLevel value of the logical drive
  char ldName[17];              // logical-drive name, at most 16 characters
  char controllerVendor[17];    // the controller's vendor text
  char controllerName[17];      // the controller's model text
  uint32_t controllerID;        // enumeration position of the controller + 1
};

static_assert(sizeof(TVX_LogicalValues) == 72, "TVX_LogicalValues is 72 bytes");
static_assert(offsetof(TVX_LogicalValues, serialNumber) == 0, "serialNumber at 0");
static_assert(offsetof(TVX_LogicalValues, raidLevel) == 12, "raidLevel at 12");
static_assert(offsetof(TVX_LogicalValues, ldName) == 16, "ldName at 16");
static_assert(offsetof(TVX_LogicalValues, controllerVendor) == 33, "controllerVendor at 33");
static_assert(offsetof(TVX_LogicalValues, controllerName) == 50, "controllerName at 50");
static_assert(offsetof(TVX_LogicalValues, controllerID) == 68, "controllerID at 68");

// Builds a private live tree of all controllers and writes, from index 0 on,
// one record per serial number that names a logical drive's unique id
// ("%08X" of its low 32 bits, case ignored). False when the library cannot be
// brought up or no controller is present; *ldFetchedCount counts the records.
extern "C" bool getLogicalValues(unsigned int ldRequestedCount, std::string* serialNumberList,
                                 TVX_LogicalValues* tvxLogicalValuesList, unsigned int* ldFetchedCount);

// The type a loader looks the symbol up as.
typedef bool (*GetLogicalValuesFunction)(unsigned int, std::string*, TVX_LogicalValues*, unsigned int*);
