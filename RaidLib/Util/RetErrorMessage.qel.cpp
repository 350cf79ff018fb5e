// The one-line texts of result records.
#include <cstdio>

#include "RaidLib/Util/ControllerStatusTexts.h"
#include "RaidLib/Util/Ret.h"

// Turns a result record into one line of text in the caller's buffer. The result code picks the
// route: parameter-check, IOCTL and API failures are worded from the lower-level status stored
// beside the code, and every other code gets a constant sentence. Nothing in the record changes,
// and each write is bounded by the given size.
STOR_NAMESPACE_BEGIN

namespace {

// Parameter-check statuses that have texts of their own.
constexpr int kDriverMismatch = 30;
constexpr int kDriverFileMissing = 31;

// Codes without a case, 0 and -23 among them, end in the default text, so the result is never null
// and can go straight to snprintf.
const char* fixedText(int code) {
  switch (code) {
    case RETURN_NOT_SUPPORTED: return "The requested action is not supported";
    case RETURN_RESOURCE: return "Unsupported Error (resource failure)";
    case RETURN_BUSY: return "Unsupported Error (busy failure)";
    case RETURN_TIMEOUT: return "The requested action has timed out";
    case RETURN_PARAM_LIMIT: return "Unsupported Error (parameter limit failure)";
    case RETURN_GENERAL: return "Unsupported Error (general failure)";
    case RETURN_MORE_INFO: return "Unsupported Error (more info)";
    case RETURN_NOT_INITIALIZED: return "Unsupported Error (uninitialized)";
    case RETURN_NOT_FOUND: return "Unsupported Error (object not found)";
    case RETURN_EXCEPTION: return "Unsupported Error (exception thrown)";
    case RETURN_OUTPUT_OVERFLOW: return "Unsupported Error (output overflow)";
    case RETURN_DEBUG_OVERFLOW: return "Unsupported Error (debug overflow)";
    case RETURN_INVALID_COMMAND: return "Unsupported Error (invalid command/buffer)";
    case RETURN_PARSE_ERROR: return "Unsupported Error (parse error)";
    default: return "Unsupported Error (unknown failure)";
  }
}

}  // namespace

char* Ret::getErrorMessage(char* buffer) const { return getErrorMessage(buffer, kErrorMessageSize); }

char* Ret::getErrorMessage(char* buffer, size_t size) const {
  // A null buffer or a size of 0 is handed back untouched, since there is no room even for the
  // NUL.
  if (buffer == nullptr || size == 0) return buffer;
  // Unsigned because %x expects it; a status of -1 prints as 0xffffffff.
  const unsigned int apiStatus = static_cast<unsigned int>(data.iAPIReturnCode);
  switch (data.iReturnCode) {
    case RETURN_PARAM_CHECK:
      // Only 30 and 31 have sentences here; status 32 falls to the last branch and prints as
      // (0x20).
      if (data.iAPIReturnCode == kDriverMismatch) {
        snprintf(buffer, size, "%s", "Specified driver(s) do not match any currently installed device.");
      } else if (data.iAPIReturnCode == kDriverFileMissing) {
        snprintf(buffer, size, "%s", "Specified driver file does not exist.");
      } else {
        snprintf(buffer, size, "Parameter Check failure occured (0x%x)", apiStatus);
      }
      return buffer;
    case RETURN_IOCTL:
      snprintf(buffer, size, "IOCTL failure occurred (0x%x)", static_cast<unsigned int>(data.iIOCTLReturnCode));
      return buffer;
    case RETURN_API: {
      const char* text = controllerStatusText(apiStatus);
      if (text != nullptr) {
        // Passed through %s so that a percent sign in the text is not read as a format.
        snprintf(buffer, size, "%s", text);
      } else {
        snprintf(buffer, size, "API failure occurred (0x%x)", apiStatus);
      }
      return buffer;
    }
    default:
      snprintf(buffer, size, "%s", fixedText(data.iReturnCode));
      return buffer;
  }
}

STOR_NAMESPACE_END
