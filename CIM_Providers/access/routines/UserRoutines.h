#pragma once
// "VerifyUser": checks "Username" and "Password" (sint8 arrays) against the
// host's accounts. 0 for a match; 2 for any mismatch, an unknown user, a
// locked account or one without a password; 4 when an argument is missing.
// The password is never logged and the routine's copies are wiped.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

_REZIF_Return RezifExVerifyUser(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
