#pragma once
// The methods of a view that hands each of a fixed list of names to the
// routine of the same name, the view's lines around the call and its way of
// reporting a failed routine.

#include <cstddef>
#include <cstdint>
#include <string>

#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

struct ListedMethods {
  const char* className;  // of the debug lines "<class>::InvokeMethod Enter" / "Exit"
  const char* const* names;  // as declared; a client's name matches without case
  size_t count;
  // The line written once a listed name is to run: a trace line or a debug
  // log line.
  const char* calledLine;
  bool calledLineIsTrace;
  // The client's value for a routine's non-zero result.
  uint32_t (*failureValue)(uint32_t routineResult);
  // Debug line for a routine failure that ends as 4; null: none.
  const char* failedLine;
  // Whether the exit line follows a failed routine too.
  bool exitAfterFailure;
};

// 1 for a name outside the list (nothing runs); 4 without a storage
// gateway; 0 when the routine succeeds; otherwise the routine's result as
// the list maps it. Path and arguments reach the routine unchanged.
uint32_t invokeListedMethod(const ListedMethods& methods, const CIMObjectPath& path, const std::string& methodName,
                            const CIMMethodParam& in, CIMMethodParam& out);

// Every failure is 4.
uint32_t anyFailureIsFailed(uint32_t routineResult);

// Refuses a modification of a view whose properties the storage cannot
// change: code 7, " :: Not supported".
[[noreturn]] void refuseModification(const CIMObjectPath& path);

HHR_NAMESPACE_END
