/*
 * Turns numeric error codes into texts for the user, written into a buffer that the caller owns
 * and gets back as the return value. Library results, IOCTL errors and parameter-check errors each
 * have their own function, because the same number means something different in each. Library
 * results are also written to the error log; the other two functions just fill the buffer.
 */
#include "yelk_zelt/ErrorMessages.h"

#include <cstdio>

#include "yelk_zelt/YelkLog.h"

namespace {

// Texts of the tiering library's return codes; null for an unlisted code.
const char* returnCodeText(int code) {
  switch (code) {
    case -2:
      return "The requested action is not supported";
    case -1:
      return "IOCTL failure occurred ";
    case 1:
      return "The requested action failed to execute from driver";
    case 2:
      return "Unsupported Control code";
    case 3:
      return "The paramters passed for the control code is invalid";
    case 4:
      return "The requested action is still pending with the driver";
    case 5:
      return "The device passed for the requested action is Invalid";
    case 6:
      return "Unsupported Error (busy failure)";
    // Zero lands here as well, so a successful result has no text of its own.
    default:
      return nullptr;
  }
}

// Parameter-check texts for the codes -1 to 31, in order.
constexpr int kFirstParameterCheckCode = -1;
const char* const kParameterCheckTexts[] = {
    "No additional information.",
    "No additional information.",
    "Invalid drive count.",
    "Invalid RAID level.",
    "Wrong drive count for RAID level.",
    "Array limit reached.",
    "Specified drive not found.",
    "Specified drive not ready.",
    "Specified drive too small.",
    "Specified drive has a partition.",
    "Drive failed TUR.",
    "Task in progress.",
    "Invalid stripe size.",
    "Non uniform drive segments.",
    "Failed to get progress.",
    "Failed to get metadata.",
    "Spare limit reached.",
    "Spare not found.",
    "Multiple failed drives.",
    "No failed drives.",
    "Failed to block IO.",
    "Spares not supported.",
    "Invalid data.",
    "Controller flash is read only.",
    "PCI device vendor ID mismatch.",
    "PCI mismatch bit check failure.",
    "Controller flash write failed.",
    "Controller flash verify failed.",
    "UFI checksum falure.",
    "Controlelr flash read failed.",
    "UFI file not found.",
    "Specified driver(s) do not match any currently installed device.",
    "Specified driver file does not exist.",
};
constexpr int kParameterCheckCount = sizeof kParameterCheckTexts / sizeof kParameterCheckTexts[0];
// The lookup relies on position, so adding or dropping a text without adjusting the range would
// shift the later messages. This stops the build when the count changes.
static_assert(kParameterCheckCount == 33, "one text for each code from -1 to 31");

}  // namespace

// For an unlisted code the buffer keeps what the caller put there, and that text is logged. It
// must therefore hold a terminated string on entry and have room for ERROR_MESSAGE_WIDTH
// characters.
char* getErrorMessage(zelt::Ret ret, char* message, const char* source) {
  if (const char* text = returnCodeText(ret.getReturn())) std::snprintf(message, ERROR_MESSAGE_WIDTH, "%s", text);
  char entry[ERROR_MESSAGE_WIDTH];
  // The prefix and message together may exceed the width; snprintf then cuts the end of the log
  // entry, while message itself stays whole.
  std::snprintf(entry, sizeof entry, "%s %s ERROR: %s", "BRANNET", source != nullptr ? source : "", message);
  yelkprintf(FILE_ERR, entry);
  logRet(ret);
  return message;
}

// Zero gives a single blank, and other codes without a text are shown in hexadecimal: 25 becomes
// "IOCTL failure occurred (0x19)". The buffer needs room for STATUS_MESSAGE_WIDTH characters.
char* setIOCTLErrorMessage(int error, char* message) {
  if (error == 0) {
    std::snprintf(message, STATUS_MESSAGE_WIDTH, " ");
  } else if (error == 16) {
    std::snprintf(message, STATUS_MESSAGE_WIDTH, "Driver is currently busy, please retry after at least 5 seconds.");
  } else {
    std::snprintf(message, STATUS_MESSAGE_WIDTH, "IOCTL failure occurred (0x%x)", static_cast<unsigned>(error));
  }
  return message;
}

char* setParameterCheckErrorMessage(int error, char* message) {
  // Both bounds are needed because the code becomes an array index. Code 3 gives index 3 - (-1) =
  // 4, "Wrong drive count for RAID level.", while 32 falls outside and is printed as 0x20.
  if (error >= kFirstParameterCheckCode && error < kFirstParameterCheckCode + kParameterCheckCount) {
    std::snprintf(message, STATUS_MESSAGE_WIDTH, "%s", kParameterCheckTexts[error - kFirstParameterCheckCode]);
  } else {
    std::snprintf(message, STATUS_MESSAGE_WIDTH, "Parameter Check failure occured (0x%x)", static_cast<unsigned>(error));
  }
  return message;
}
