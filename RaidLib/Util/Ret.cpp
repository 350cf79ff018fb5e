/*
 * Carries the outcome of an operation as one flat record: a general return code tells the kind of
 * result and further fields hold the detail. The setters write only the fields of their own kind,
 * so details from an earlier outcome remain until clear() is called. Copying and clearing treat
 * the record as raw bytes, while comparison goes field by field.
 */
#include "RaidLib/Util/Ret.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

Ret::Ret() { clear(); }

Ret::Ret(int code) {
  clear();
  data.iReturnCode = code;
}

// A byte copy is enough only while the record is trivially copyable; a member that owns memory
// would end up shared by both objects.
Ret::Ret(const Ret& other) { std::memcpy(&data, &other.data, sizeof(data)); }

Ret& Ret::operator=(const Ret& other) {
  // memcpy must not be given overlapping memory, which self-assignment would do.
  if (this != &other) std::memcpy(&data, &other.data, sizeof(data));
  return *this;
}

// Comparing fields instead of bytes keeps padding out of the result. A field added to the record
// has to be added here too, or differences in it go unnoticed.
bool Ret::operator==(const Ret& other) const {
  const RET_INTERNAL_DATA& a = data;
  const RET_INTERNAL_DATA& b = other.data;
  return a.iReturnCode == b.iReturnCode && a.iAPIReturnCode == b.iAPIReturnCode &&
         a.iIOCTLReturnCode == b.iIOCTLReturnCode && a.iRetryNumber == b.iRetryNumber &&
         a.iunSignedReturnValue == b.iunSignedReturnValue &&
         a.iSignedReturnValue == b.iSignedReturnValue && a.iIOCStatus == b.iIOCStatus &&
         a.ulIOCLogInfo == b.ulIOCLogInfo && a.iSCSIState == b.iSCSIState &&
         a.iSCSIStatus == b.iSCSIStatus && a.iSenseDataErrorCode == b.iSenseDataErrorCode &&
         a.iSenseKey == b.iSenseKey && a.iSenseCode == b.iSenseCode &&
         a.iSenseCodeQualifier == b.iSenseCodeQualifier &&
         a.iErrorTunableCode1 == b.iErrorTunableCode1 &&
         a.iErrorTunableCode2 == b.iErrorTunableCode2 &&
         a.iErrorTunableCode3 == b.iErrorTunableCode3;
}

void Ret::clear() { std::memset(&data, 0, sizeof(data)); }

void Ret::setNotSupported(long value) {
  data.iReturnCode = RETURN_NOT_SUPPORTED;
  // The field is an int, so where long has 64 bits only values in int range survive unchanged.
  data.iSignedReturnValue = static_cast<int>(value);
}

void Ret::setBadParam(long value) {
  data.iReturnCode = RETURN_BAD_PARAM_CODE;
  data.iSignedReturnValue = static_cast<int>(value);
}

void Ret::setIoctl(int status) {
  data.iReturnCode = RETURN_IOCTL;
  data.iIOCTLReturnCode = status;
}

void Ret::setApiError(ULONG status) {
  data.iReturnCode = RETURN_API;
  // A 32-bit status with its top bit set is stored as a negative int; debug() casts it back to
  // unsigned and prints the same hex digits.
  data.iAPIReturnCode = static_cast<int>(status);
}

void Ret::setErrorTunableError(int code1, int code2, int code3, long apiStatus) {
  data.iReturnCode = RETURN_ERROR_TUNABLE;
  data.iAPIReturnCode = static_cast<int>(apiStatus);
  data.iErrorTunableCode1 = static_cast<UINT>(code1);
  data.iErrorTunableCode2 = static_cast<UINT>(code2);
  data.iErrorTunableCode3 = static_cast<UINT>(code3);
}

// Here the caller chooses the return code itself, unlike in the setters above, which each fix
// their own.
void Ret::setMiscErrors(unsigned long code, long value) {
  data.iReturnCode = static_cast<int>(code);
  data.iSignedReturnValue = static_cast<int>(value);
}

// The SCSI state and status, the IOC fields and the error tunable codes are not printed, so two
// records can give the same dump and still compare unequal.
void Ret::debug(FILE* stream) const {
  if (stream == nullptr) return;
  fprintf(stream, " -------------------------------------------------------------\n");
  fprintf(stream, "(DEBUG) Return structure details:\n");
  fprintf(stream, "   GetReturnCode()=0x%x\n", static_cast<unsigned>(data.iReturnCode));
  fprintf(stream, "   GetAPIReturnCode()=0x%x\n", static_cast<unsigned>(data.iAPIReturnCode));
  fprintf(stream, "   GetIOCTLReturnCode()=0x%x\n", static_cast<unsigned>(data.iIOCTLReturnCode));
  fprintf(stream, "   GetRetryNumber()=Ox%x\n", static_cast<unsigned>(data.iRetryNumber));
  fprintf(stream, "   GetUnsignedReturnValue()=0x%x\n", data.iunSignedReturnValue);
  fprintf(stream, "   GetSignedReturnValue()=0x%x\n", static_cast<unsigned>(data.iSignedReturnValue));
  fprintf(stream, "   getSenseDataError()=0x%x\n", data.iSenseDataErrorCode);
  fprintf(stream, "   getSenseKey()=0x%x\n", data.iSenseKey);
  fprintf(stream, "   getSenseCode()=0x%x\n", data.iSenseCode);
  fprintf(stream, "   getSenseCodeQualifier()=0x%x\n", data.iSenseCodeQualifier);
  fprintf(stream, " --------------------------------------------------------------\n");
}

STOR_NAMESPACE_END
