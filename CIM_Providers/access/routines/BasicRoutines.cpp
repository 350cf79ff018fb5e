/*
 * Answers the routines that make no storage call. getSupportedRoutines asks the gateway for the
 * method names and returns them as an out-argument, while the RezifEx functions pass their
 * arguments on to routineNotServed and so share its single answer. None of them keeps state
 * between calls.
 */
#include "CIM_Providers/access/routines/BasicRoutines.h"

#include <string>
#include <vector>

#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"

ACCESS_NAMESPACE_BEGIN

_REZIF_Return getSupportedRoutines(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam& out) {
  // A named local, so the trace object lives until the function returns.
  rezMethodTrace trace("getSupportedRoutines");
  std::vector<std::string> names;
  QelREZInterface* gateway = QelREZInterface::getInstance();
  // Without a gateway the list stays empty; Routine_List is still added and the call still
  // succeeds, so a client has to expect an empty array.
  if (gateway != nullptr) gateway->REZGetSupportedRoutines(names);
  out.addArgument(CIMProperty("Routine_List", CIMValue<std::string>(names, true, false), false,
                              PDT_STRING_ARRAY, false));
  return REZIF_SUCCESS;
}

// The parameters are unnamed because nothing is read or written. Changing the code returned here
// changes the answer of the six functions below as well.
_REZIF_Return routineNotServed(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam&) { return REZIF_NOT_IMPL; }

_REZIF_Return RezifExListDirectory(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  return routineNotServed(path, in, out);
}

_REZIF_Return RezifExGetSupportedSizes(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  return routineNotServed(path, in, out);
}

_REZIF_Return RezifExGetSupportedSizeRange(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  return routineNotServed(path, in, out);
}

_REZIF_Return RezifExCreateOrModifyElementFromStoragePool(const CIMObjectPath& path, const CIMMethodParam& in,
                                                          CIMMethodParam& out) {
  return routineNotServed(path, in, out);
}

_REZIF_Return RezifExReturnToStoragePool(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  return routineNotServed(path, in, out);
}

_REZIF_Return RezifExCreateOrModifyElementFromElements(const CIMObjectPath& path, const CIMMethodParam& in,
                                                       CIMMethodParam& out) {
  return routineNotServed(path, in, out);
}

ACCESS_NAMESPACE_END
