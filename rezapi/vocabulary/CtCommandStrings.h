#pragma once
// The exported names of the container sub-commands, indexed by code; the last
// entry ("CT_UNKNOWN") stands for every code beyond the table.

#include "rezapi/vocabulary/RezExport.h"

enum : unsigned int { CT_COMMAND_STRING_COUNT = 259 };

extern "C" {
REZ_EXPORT extern const char* const CT_COMMAND_STRINGS[CT_COMMAND_STRING_COUNT];
}
