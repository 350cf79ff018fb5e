#pragma once
// The result record of every storage-library operation: a result code and
// the lower-level details that explain a failure.

#include <cstddef>
#include <cstdio>

#include "RaidLib/Util/StorFlavour.h"
#include "RaidLib/Util/StorTypes.h"

STOR_NAMESPACE_BEGIN

// Result codes held in iReturnCode: 0 success, negative failure.
enum ReturnCode : int {
  RETURN_SUCCESS = 0,
  RETURN_NOT_SUPPORTED = -1,
  RETURN_PARAM_CHECK = -2,
  RETURN_RESOURCE = -3,
  RETURN_IOCTL = -4,
  RETURN_API = -5,
  RETURN_BUSY = -6,
  RETURN_TIMEOUT = -7,
  RETURN_PARAM_LIMIT = -8,
  RETURN_GENERAL = -9,
  RETURN_MORE_INFO = -10,
  RETURN_NOT_INITIALIZED = -11,
  RETURN_NOT_FOUND = -12,
  RETURN_EXCEPTION = -13,
  RETURN_OUTPUT_OVERFLOW = -14,
  RETURN_DEBUG_OVERFLOW = -15,
  RETURN_INVALID_COMMAND = -16,
  RETURN_ERROR_TUNABLE = -23,
  RETURN_PARSE_ERROR = -100,
};

#if defined(STOR_FLAVOUR_ZELT)
// The tiering library reads a resource shortage, a bad argument and a caught
// exception as a failed request (1), the code of a driver failure.
constexpr int RETURN_RESOURCE_CODE = 1;
constexpr int RETURN_BAD_PARAM_CODE = 1;
constexpr int RETURN_EXCEPTION_CODE = 1;
#else
constexpr int RETURN_RESOURCE_CODE = RETURN_RESOURCE;
constexpr int RETURN_BAD_PARAM_CODE = RETURN_PARAM_CHECK;
constexpr int RETURN_EXCEPTION_CODE = RETURN_EXCEPTION;
#endif

// The record's fields in interface order; every field 0 in a new record.
struct RET_INTERNAL_DATA {
  int iReturnCode;
  int iAPIReturnCode;
  int iIOCTLReturnCode;
  int iRetryNumber;
  unsigned int iunSignedReturnValue;
  int iSignedReturnValue;
  UINT iIOCStatus;
  ULONG ulIOCLogInfo;
  UINT iSCSIState;
  UINT iSCSIStatus;
  UINT iSenseDataErrorCode;
  UINT iSenseKey;
  UINT iSenseCode;
  UINT iSenseCodeQualifier;
  UINT iErrorTunableCode1;
  UINT iErrorTunableCode2;
  UINT iErrorTunableCode3;
};
static_assert(sizeof(RET_INTERNAL_DATA) == 80, "RET_INTERNAL_DATA is 80 bytes");
static_assert(offsetof(RET_INTERNAL_DATA, iIOCStatus) == 24, "iIOCStatus at 24");
static_assert(offsetof(RET_INTERNAL_DATA, ulIOCLogInfo) == 32, "ulIOCLogInfo at 32");
static_assert(offsetof(RET_INTERNAL_DATA, iSenseCodeQualifier) == 60, "iSenseCodeQualifier at 60");
static_assert(offsetof(RET_INTERNAL_DATA, iErrorTunableCode3) == 72, "iErrorTunableCode3 at 72");

class Ret {
 public:
  // The size of buffer that getErrorMessage(char*) needs: the longest text
  // and its terminating NUL.
  static constexpr size_t kErrorMessageSize = 277;

  Ret();
  Ret(int code);
  Ret(const Ret& other);
  Ret& operator=(const Ret& other);

  bool operator==(const Ret& other) const;
  bool operator!=(const Ret& other) const { return !(*this == other); }

  // Every field back to 0 (success); the padding is zeroed too, so two equal
  // records are equal byte for byte.
  void clear();

  int getReturn() const { return data.iReturnCode; }
  int getAPIReturn() const { return data.iAPIReturnCode; }
  int getIOCTLReturn() const { return data.iIOCTLReturnCode; }
  int getRetryNumber() const { return data.iRetryNumber; }
  unsigned int getUnsignedReturn() const { return data.iunSignedReturnValue; }
  int getSignedReturn() const { return data.iSignedReturnValue; }
  UINT getIOCStatus() const { return data.iIOCStatus; }
  ULONG getIOCLogInfo() const { return data.ulIOCLogInfo; }
  UINT getSCSIState() const { return data.iSCSIState; }
  UINT getSCSIStatus() const { return data.iSCSIStatus; }
  UINT getSenseDataError() const { return data.iSenseDataErrorCode; }
  UINT getSenseKey() const { return data.iSenseKey; }
  UINT getSenseCode() const { return data.iSenseCode; }
  UINT getSenseCodeQualifier() const { return data.iSenseCodeQualifier; }
  UINT getErrorTunableCode1() const { return data.iErrorTunableCode1; }
  UINT getErrorTunableCode2() const { return data.iErrorTunableCode2; }
  UINT getErrorTunableCode3() const { return data.iErrorTunableCode3; }

  void setReturn(int code) { data.iReturnCode = code; }
  void setAPIReturn(int status) { data.iAPIReturnCode = status; }
  void setIOCTLReturn(int status) { data.iIOCTLReturnCode = status; }
  void setRetryNumber(int count) { data.iRetryNumber = count; }
  void setUnsignedReturn(unsigned int value) { data.iunSignedReturnValue = value; }
  void setSignedReturn(int value) { data.iSignedReturnValue = value; }
  void setIOCStatus(UINT status) { data.iIOCStatus = status; }
  void setIOCLogInfo(ULONG info) { data.ulIOCLogInfo = info; }
  void setSCSIState(UINT state) { data.iSCSIState = state; }
  void setSCSIStatus(UINT status) { data.iSCSIStatus = status; }
  void setSenseDataError(UINT code) { data.iSenseDataErrorCode = code; }
  void setSenseKey(UINT key) { data.iSenseKey = key; }
  void setSenseCode(UINT code) { data.iSenseCode = code; }
  void setSenseCodeQualifier(UINT qualifier) { data.iSenseCodeQualifier = qualifier; }

  // Result-code setters; each sets iReturnCode and the fields named with it.
  void setSuccess() { data.iReturnCode = RETURN_SUCCESS; }
  void setSuccessful() { setSuccess(); }
  void setNotSupported() { data.iReturnCode = RETURN_NOT_SUPPORTED; }
  // The value is kept as the signed return value, as setBadParam keeps its.
  void setNotSupported(long value);
  void setBadParam(long value);
  void setParamCheck() { data.iReturnCode = RETURN_PARAM_CHECK; }
  void setParameterCheck() { setParamCheck(); }
  void setResource() { data.iReturnCode = RETURN_RESOURCE_CODE; }
  void setFailedResource() { setResource(); }
  void setIoctl(int status);
  void setFailedIoctl(int status) { setIoctl(status); }
  void setApiError(ULONG status);
  void setFailedApi(ULONG status) { setApiError(status); }
  void setBusy() { data.iReturnCode = RETURN_BUSY; }
  void setTimeOut() { data.iReturnCode = RETURN_TIMEOUT; }
  void setTimeout() { setTimeOut(); }
  void setParamLimit() { data.iReturnCode = RETURN_PARAM_LIMIT; }
  void setParameterLimit() { setParamLimit(); }
  void setGeneral() { data.iReturnCode = RETURN_GENERAL; }
  void setFailedGeneral() { setGeneral(); }
  void setMoreInfo() { data.iReturnCode = RETURN_MORE_INFO; }
  void setNotInitialized() { data.iReturnCode = RETURN_NOT_INITIALIZED; }
  void setNotFound() { data.iReturnCode = RETURN_NOT_FOUND; }
  void setObjectNotFound() { setNotFound(); }
  void setException() { data.iReturnCode = RETURN_EXCEPTION_CODE; }
  void setExceptionThrown() { setException(); }
  void setOutputOverflow() { data.iReturnCode = RETURN_OUTPUT_OVERFLOW; }
  void setOverflow() { setOutputOverflow(); }
  void setDebugOverflow() { data.iReturnCode = RETURN_DEBUG_OVERFLOW; }
  void setInvalidCommand() { data.iReturnCode = RETURN_INVALID_COMMAND; }
  void setParseError() { data.iReturnCode = RETURN_PARSE_ERROR; }
  // -23 with the three error-tunable codes and the controller API status.
  void setErrorTunableError(int code1, int code2, int code3, long apiStatus);
  // Any result code, with a value kept as the signed return value.
  void setMiscErrors(unsigned long code, long value);

  // Prints the record's codes and sense data.
  void debug(FILE* stream) const;

  // Writes the result's text into buffer, which must hold kErrorMessageSize
  // bytes (never more is written), and returns buffer.
  char* getErrorMessage(char* buffer) const;
  // As above, writing at most size bytes (the text is cut to fit, always
  // NUL-terminated when size is not 0).
  char* getErrorMessage(char* buffer, size_t size) const;

  RET_INTERNAL_DATA data;
};
static_assert(sizeof(Ret) == 80, "Ret is its 80-byte record");

STOR_NAMESPACE_END
