/*
 * Each function turns one kind of failure into a return code on the caller's result object and
 * writes a matching log line. The caller's source position is passed in so that the log names the
 * place of failure and not this code.
 */
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"

STOR_NAMESPACE_BEGIN

void qelNotSupported(const char* file, int line, Ret& ret, const char* text) {
  ret.setReturn(RETURN_NOT_SUPPORTED);
  ret.setSignedReturn(0);
  QelErrorPrintf(file, line, "*** Not Supported: %s, value=%d ***", text, 0);
}

void qelBadParameter(const char* file, int line, Ret& ret, const char* text, int value) {
  ret.setReturn(RETURN_PARAM_CHECK);
  ret.setSignedReturn(value);
  QelErrorPrintf(file, line, "*** Bad Parameter: %s, paramValue=%d ***", text, value);
}

// Only the return code is set here; the signed and API values keep what the caller's object
// already held.
void qelResourceError(const char* file, int line, Ret& ret, const char* text) {
  ret.setReturn(RETURN_RESOURCE);
  QelErrorPrintf(file, line, "*** Resource Error: %s ***", text);
}

void qelApiError(const char* file, int line, Ret& ret, const char* text, unsigned int status) {
  ret.setReturn(RETURN_API);
  // The unsigned status is stored as an int, and the log line prints it with the same conversion
  // so that both show the same number.
  ret.setAPIReturn(static_cast<int>(status));
  QelErrorPrintf(file, line, "*** REZ API Error: %s rezStatus=%d ***", text, static_cast<int>(status));
}

void qelBusy(const char* file, int line, Ret& ret, const char* text) {
  ret.setReturn(RETURN_BUSY);
  QelErrorPrintf(file, line, "*** Busy: %s ***", text);
}

void qelExceptionCaught(const char* file, int line, Ret& ret) {
  ret.setReturn(RETURN_EXCEPTION);
  QelErrorPrintf(file, line, "*** Exception Caught ***");
}

void qelOutputOverflow(const char* file, int line, Ret& ret, const char* text) {
  ret.setReturn(RETURN_OUTPUT_OVERFLOW);
  QelErrorPrintf(file, line, "*** Output Overflow: %s ***", text);
}

STOR_NAMESPACE_END
