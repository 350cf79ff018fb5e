/*
 * Turns a missing buffer, a bad argument or a request's result into the Ret an operation answers,
 * with an error entry for the first two.
 */
#include "RaidModel/Implementation/Harnoke/ZeltAdapterRequest.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"

STOR_NAMESPACE_BEGIN

namespace {
// The source the adapter's error entries name.
const char* const kAdapterSource = "RaidModel/Implementation/Harnoke/ZeltAdapter";
}  // namespace

void reportAdapterResourceError(Ret& result, const char* what) {
  ZeltErrorPrintf(kAdapterSource, __LINE__, "*** Resource Error: %s ***", what);
  result.setResource();
}

void reportAdapterBadParameter(Ret& result, const char* what, long value) {
  ZeltErrorPrintf(kAdapterSource, __LINE__, "*** Bad Parameter: %s, paramValue=%d ***", what, static_cast<int>(value));
  result.setBadParam(value);
}

Ret retOfRequest(uint32_t requestResult) {
  Ret result(static_cast<int>(requestResult));
  // An unsigned 0xFFFFFFFF has become -1 by now and is kept twice; 0 and positive statuses skip
  // this.
  if (result.getReturn() < 0) result.setIOCTLReturn(result.getReturn());
  return result;
}

STOR_NAMESPACE_END
