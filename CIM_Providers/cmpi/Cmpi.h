#pragma once
// The CMPI 2.0 binary interface as one include: types, tables, macros, and
// the layout checks.
#include "CIM_Providers/cmpi/CmpiTypes.h"
#include "CIM_Providers/cmpi/CmpiFunctionTables.h"
#include "CIM_Providers/cmpi/CmpiMacros.h"
#include "CIM_Providers/cmpi/CmpiLayout.h"
