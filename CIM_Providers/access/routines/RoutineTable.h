#pragma once
// The table of extrinsic methods: method name (exact, case-sensitive) to the
// routine that serves it and whether a successful call rebuilds the whole
// instance cache. It is filled once, when the gateway is made, and only read
// afterwards.

#include <cstdint>
#include <map>
#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

ACCESS_NAMESPACE_BEGIN

// Every routine: the path the method was invoked on, the in-arguments, and
// the list its out-arguments are appended to.
using RezifRoutine = _REZIF_Return (*)(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

struct routineInfo {
  std::string name;
  RezifRoutine routine = nullptr;
  bool refreshAfter = false;
};

using RoutineTable = std::map<std::string, routineInfo>;

// Inserts the entry unless the name is present (the first entry stays).
void insertRoutine(RoutineTable& table, const std::string& name, RezifRoutine routine, bool refreshAfter);
// Empties the table and inserts every method row.
void initializeRoutineList(RoutineTable& table);

// The number of method rows.
constexpr size_t kRoutineRows = 82;

ACCESS_NAMESPACE_END
