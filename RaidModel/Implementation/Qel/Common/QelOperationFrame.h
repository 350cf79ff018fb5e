#pragma once
// The frame of every controller operation: trace entry and exit, the
// operation's own checks, the feature check, a read-write handle for the
// length of the operation, the controller API calls, and the translation of
// the outcome into a Ret. No exception leaves an operation: whatever is
// thrown inside becomes -13 after the handle was closed.

#include <utility>

#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Logical/RezWriteHandleGrabber.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

// Runs body(ret) inside the tracer traceName (a string literal) with the
// result Ret(0); any exception ends it with -13.
template <class Body>
Ret qelRunOperation(const char* traceName, Body&& body) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, traceName);
  Ret ret(RETURN_SUCCESS);
  try {
    body(ret);
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

// Whether the feature is set; when not: -1 and the line with featureText
// (for example "!getFeature(FeatCopyBack)").
bool qelFeatureSupported(Adapter& adapter, FeatureEnum feature, Ret& ret, const char* featureText);

// Makes a read-write handle for the object's controller and runs
// body(handle) with it; the handle is closed when body returns or throws.
// Without a handle: -6 (keeping the open's status) and body does not run.
template <class Body>
void qelWithWriteHandle(const RaidObject* object, Ret& ret, Body&& body) {
  RezWriteHandleGrabber grabber(object, &ret);
  if (grabber.handle == nullptr) {
    QEL_BUSY(ret, "Failed to obtain REZ API adapter write handle");
    return;
  }
  body(grabber.handle);
}

// Records a failing controller API call (-5 with the status and callText);
// true when the status is 1.
inline bool qelCallSucceeded(Ret& ret, const char* callText, unsigned int status, const char* file, int line) {
  if (status == REZ_STS_SUCCESS) return true;
  qelApiError(file, line, ret, callText, status);
  return false;
}
#define QEL_CALL_SUCCEEDED(ret, text, status) qelCallSucceeded((ret), (text), (status), __FILE__, __LINE__)

// One write operation tied to one feature that makes one controller call:
// call(handle) returns the call's REZ status. feature < 0: no feature check.
struct QelWriteCall {
  const char* traceName;    // "QelAdapter::setCopyBack()"
  int feature;              // the FeatureEnum index, or -1
  const char* featureText;  // "!getFeature(FeatCopyBack)"
  const char* callText;     // "RezSetCopyback()"
};

template <class Call>
Ret qelWriteOperation(Adapter& adapter, const QelWriteCall& op, Call&& call) {
  return qelRunOperation(op.traceName, [&](Ret& ret) {
    if (op.feature >= 0 && !qelFeatureSupported(adapter, FeatureEnum(op.feature), ret, op.featureText)) return;
    qelWithWriteHandle(&adapter, ret,
                       [&](void* handle) { qelCallSucceeded(ret, op.callText, call(handle), __FILE__, __LINE__); });
  });
}

STOR_NAMESPACE_END
