#pragma once
// The result codes of the controller family's operations, each set together
// with its error-log line (written with the caller's source name and line).

#include "RaidLib/Util/Ret.h"

STOR_NAMESPACE_BEGIN

// -1, signed value 0: "*** Not Supported: %s, value=%d ***".
void qelNotSupported(const char* file, int line, Ret& ret, const char* text);
// -2 with the rejected value: "*** Bad Parameter: %s, paramValue=%d ***".
void qelBadParameter(const char* file, int line, Ret& ret, const char* text, int value);
// -3: "*** Resource Error: %s ***".
void qelResourceError(const char* file, int line, Ret& ret, const char* text);
// -5 with the controller API status: "*** REZ API Error: %s rezStatus=%d ***".
void qelApiError(const char* file, int line, Ret& ret, const char* text, unsigned int status);
// -6: "*** Busy: %s ***".
void qelBusy(const char* file, int line, Ret& ret, const char* text);
// -13: "*** Exception Caught ***".
void qelExceptionCaught(const char* file, int line, Ret& ret);
// -14: "*** Output Overflow: %s ***".
void qelOutputOverflow(const char* file, int line, Ret& ret, const char* text);

#define QEL_NOT_SUPPORTED(ret, text) qelNotSupported(__FILE__, __LINE__, (ret), (text))
#define QEL_BAD_PARAMETER(ret, text, value) qelBadParameter(__FILE__, __LINE__, (ret), (text), (value))
#define QEL_RESOURCE_ERROR(ret, text) qelResourceError(__FILE__, __LINE__, (ret), (text))
#define QEL_API_ERROR(ret, text, status) qelApiError(__FILE__, __LINE__, (ret), (text), (status))
#define QEL_BUSY(ret, text) qelBusy(__FILE__, __LINE__, (ret), (text))
#define QEL_EXCEPTION_CAUGHT(ret) qelExceptionCaught(__FILE__, __LINE__, (ret))
#define QEL_OUTPUT_OVERFLOW(ret, text) qelOutputOverflow(__FILE__, __LINE__, (ret), (text))

STOR_NAMESPACE_END
