// The one-line texts of the tiering library's result records: a failed
// driver call (-1) and the tiering driver's statuses 1 to 6.
#include <cstdio>

#include "RaidLib/Util/Ret.h"

STOR_NAMESPACE_BEGIN

namespace {

const char* driverStatusText(int code) {
  switch (code) {
    case 1: return "The requested action failed to execute from driver";
    case 2: return "Unsupported Control code";
    case 3: return "The paramters passed for the control code is invalid";
    case 4: return "The requested action is still pending with the driver";
    case 5: return "The device passed for the requested action is Invalid";
    case 6: return "Unsupported Error (busy failure)";
    default: return nullptr;
  }
}

}  // namespace

char* Ret::getErrorMessage(char* buffer) const { return getErrorMessage(buffer, kErrorMessageSize); }

// Success and codes without a text leave the buffer as it was.
char* Ret::getErrorMessage(char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return buffer;
  if (data.iReturnCode == RETURN_NOT_SUPPORTED) {
    snprintf(buffer, size, "IOCTL failure occurred (0x%x)", static_cast<unsigned int>(data.iIOCTLReturnCode));
    return buffer;
  }
  const char* text = driverStatusText(data.iReturnCode);
  if (text != nullptr) snprintf(buffer, size, "%s", text);
  return buffer;
}

STOR_NAMESPACE_END
