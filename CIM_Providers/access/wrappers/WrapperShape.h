#pragma once
// The shape every storage-library wrapper shares: a method trace, the
// library from the gateway (21 without one), the call under storlibGuard,
// the library's record copied to the caller, and one result code: 0 when
// the library succeeded, 6 when it did not, the thrown code when a
// _REZIF_Return was thrown, 8 for any other exception. The caller's record
// is untouched unless the call returned.

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/StorLibPlugin.h"

ACCESS_NAMESPACE_BEGIN

// A logical drive's address: every identifier unset but the controller and
// the logical drive, each widened as a signed 32-bit value.
STORLIB_NS::Addr logicalDriveAddress(_vdiskIdf drive);

// The result of a finished library call, with its record handed over.
unsigned int foldLibraryResult(const STORLIB_NS::Ret& result, STORLIB_NS::Ret& ret);

// Runs body(library) in the shape; body returns the wrapper's result.
template <typename Body>
unsigned int runWrapper(const char* name, Body body) {
  rezMethodTrace trace(name);
  try {
    StorlibGuardLock guard;
    return body(*gatewayLibrary());
  } catch (_REZIF_Return code) {
    return code;
  } catch (...) {
    return REZIF_UNKNOWN_ERROR;
  }
}

// The second shape: every exception, a missing library included, gives 8.
template <typename Call>
unsigned int runLibraryCallCatchingAll(const char* name, STORLIB_NS::Ret& ret, Call call) {
  rezMethodTrace trace(name);
  try {
    StorlibGuardLock guard;
    return foldLibraryResult(call(*gatewayLibrary()), ret);
  } catch (...) {
    return REZIF_UNKNOWN_ERROR;
  }
}

// A physical drive's address: every identifier unset but the controller,
// channel and device, each widened as a signed 32-bit value.
STORLIB_NS::Addr driveAddress(const _pdiskIdf& drive);

// The plain shape: one library call with the address and arguments.
template <typename Call>
unsigned int runLibraryCall(const char* name, STORLIB_NS::Ret& ret, Call call) {
  return runWrapper(name, [&](STORLIB_NS::StorLibPlugin& library) { return foldLibraryResult(call(library), ret); });
}

ACCESS_NAMESPACE_END
