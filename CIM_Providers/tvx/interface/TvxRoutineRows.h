#pragma once
// The rows of the method routine table, in insertion order: name, routine
// and the per-row flag. The routines are the tiering method routines.
#include <cstddef>

#include "CIM_Providers/tvx/interface/TVXInterface.h"

TVX_NAMESPACE_BEGIN

struct TvxRoutineRow {
  const char* name;
  TvxRoutine routine;
  bool flag;
};

// The rows and their number.
const TvxRoutineRow* tvxRoutineRows(size_t& count);

TVX_NAMESPACE_END
