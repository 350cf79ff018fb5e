#pragma once
// The routines that need no storage call: the method list, the methods that
// are accepted by name but do nothing on this system, and the answer of rows
// whose routines this build does not serve yet.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

// "getRoutineList": one out-argument "Routine_List" (string array) with every
// method name of the table in its (byte-wise) order. 0.
_REZIF_Return getSupportedRoutines(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

// The methods that do nothing: they read nothing, add no out-argument and
// answer 1 (REZIF_NOT_IMPL), so that a client is never told that a volume was
// made, returned or sized, or a directory listed, when nothing happened.
_REZIF_Return RezifExListDirectory(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExGetSupportedSizes(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExGetSupportedSizeRange(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExCreateOrModifyElementFromStoragePool(const CIMObjectPath& path, const CIMMethodParam& in,
                                                          CIMMethodParam& out);
_REZIF_Return RezifExReturnToStoragePool(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExCreateOrModifyElementFromElements(const CIMObjectPath& path, const CIMMethodParam& in,
                                                       CIMMethodParam& out);

// A row whose routine this build does not serve: 1 (REZIF_NOT_IMPL), like an
// unknown name, with nothing read or sent.
_REZIF_Return routineNotServed(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
