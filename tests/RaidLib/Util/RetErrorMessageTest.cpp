/*
 * Checks how a result object turns its code and status fields into an error message. Some codes
 * have a fixed text, while others read the API or ioctl status, look up a controller status text
 * or fall back to a hexadecimal number. The status table is also checked directly for gaps and for
 * the length of its longest text. That length matters because one form of the message call gets no
 * buffer size and relies on the caller providing the promised number of bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RaidLib/Util/ControllerStatusTexts.h"
#include "RaidLib/Util/Ret.h"

using namespace STORLIB_NS;

namespace {

// The returned pointer refers to the local buffer, so the text is copied into the string before
// the buffer goes away.
std::string messageOf(const Ret& r) {
  char buffer[Ret::kErrorMessageSize];
  return r.getErrorMessage(buffer);
}

// Sets both status fields independently of the code, so a test can show which of them a message
// reads.
Ret withFields(int code, int api, int ioctl) {
  Ret r(code);
  r.setAPIReturn(api);
  r.setIOCTLReturn(ioctl);
  return r;
}

// The longest controller status text, at 276 characters. With its NUL it fills the 277-byte
// message buffer exactly.
const char* const kText532 =
    "The specified operation failed because the logical device is being used as a dynamic disk "
    "with at least one volume having at least one partition on another dynamic disk.  Use the "
    "Computer Management tool to remove the filesystems and revert the logical device to a "
    "basic disk.";

}  // namespace

// Codes -2, -4 and -5 are left to the next test, because their messages depend on the status
// fields. Codes without a text of their own, including 0 and positive ones, get the unknown
// failure message.
TEST(RetErrorMessage, FixedTextsByCode) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {-1, "The requested action is not supported"},
      {-3, "Unsupported Error (resource failure)"},
      {-6, "Unsupported Error (busy failure)"},
      {-7, "The requested action has timed out"},
      {-8, "Unsupported Error (parameter limit failure)"},
      {-9, "Unsupported Error (general failure)"},
      {-10, "Unsupported Error (more info)"},
      {-11, "Unsupported Error (uninitialized)"},
      {-12, "Unsupported Error (object not found)"},
      {-13, "Unsupported Error (exception thrown)"},
      {-14, "Unsupported Error (output overflow)"},
      {-15, "Unsupported Error (debug overflow)"},
      {-16, "Unsupported Error (invalid command/buffer)"},
      {-100, "Unsupported Error (parse error)"},
      {0, "Unsupported Error (unknown failure)"},
      {17, "Unsupported Error (unknown failure)"},
      {-17, "Unsupported Error (unknown failure)"},
      {-23, "Unsupported Error (unknown failure)"},
      {-99, "Unsupported Error (unknown failure)"},
      {-101, "Unsupported Error (unknown failure)"},
  };
  for (const Case& c : cases) {
    // The controller and ioctl statuses do not change these texts.
    EXPECT_EQ(messageOf(withFields(c.code, 1, 22)), c.text) << c.code;
  }
}

// Code -2 reads the API status, with its own texts for 30 and 31. Code -4 reads the ioctl status,
// so 22 prints as 0x16 and the API value 5 is ignored. Code -5 looks up the API status and prints
// it in hexadecimal if there is no row: 619 becomes 0x26b, and -1 becomes 0xffffffff.
TEST(RetErrorMessage, TextsThatReadTheStatusFields) {
  struct Case {
    int code;
    int api;
    int ioctl;
    std::string text;
  } cases[] = {
      {-2, 0, 0, "Parameter Check failure occured (0x0)"},
      {-2, 30, 0, "Specified driver(s) do not match any currently installed device."},
      {-2, 31, 0, "Specified driver file does not exist."},
      {-2, -1, 0, "Parameter Check failure occured (0xffffffff)"},
      {-4, 0, 22, "IOCTL failure occurred (0x16)"},
      {-4, 5, -1, "IOCTL failure occurred (0xffffffff)"},
      // The lowest and highest rows of both tables and the gap after 618.
      {-5, 0, 0, "No further details."},
      {-5, 1, 0, "The operation was successful."},
      {-5, 52, 0, "Could not translate error message to its text description."},
      {-5, 253, 0, "The protocol string was invalid.  Try \"TCPIP\", \"SPX\", or \"NETBEUI\"."},
      {-5, 283, 0, "ERROR TEXT: Could not translate message to its text description."},
      {-5, 347, 0,
       "No functions are available in the portable API tester.  This API is meant to be used "
       "only for compilation and linking.  "},
      {-5, 349, 0, "The call to retrieve the logical device label from the controller failed."},
      {-5, 350, 0, "The partition to be failed is locked."},
      {-5, 532, 0, kText532},
      {-5, 618, 0, "The logical device with the specified UID was not found."},
      {-5, 619, 0, "API failure occurred (0x26b)"},
      {-5, 998, 0, "API failure occurred (0x3e6)"},
      {-5, 999, 0, "Cannot delete a partitioned logical device."},
      {-5, 1000, 0, "API failure occurred (0x3e8)"},
      {-5, -1, 0, "API failure occurred (0xffffffff)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(messageOf(withFields(c.code, c.api, c.ioctl)), c.text) << c.code << "/" << c.api;
  }
}

TEST(RetErrorMessage, EveryStatusUpTo618And999HasAText) {
  for (unsigned status = 0; status < 1000; ++status) {
    // Rows run from 0 to 618 without a gap, and then there is only 999.
    const bool hasRow = status <= 618 || status == 999;
    const char* text = controllerStatusText(status);
    EXPECT_EQ(text != nullptr, hasRow) << status;
    if (text != nullptr) {
      EXPECT_GT(std::strlen(text), 0u) << status;
      EXPECT_LE(std::strlen(text), kControllerStatusTextLongest) << status;
    }
  }
  EXPECT_EQ(controllerStatusText(1000), nullptr);
  EXPECT_EQ(controllerStatusText(0xffffffffu), nullptr);
  // The limit must equal the longest text, not merely exceed it. A longer row added to the table
  // means raising this constant, and the message buffer has to grow with it.
  EXPECT_EQ(std::strlen(kText532), kControllerStatusTextLongest);
}

TEST(RetErrorMessage, WritesIntoTheCallersBufferWithinItsBound) {
  // A guard zone after the promised 277 bytes stays untouched by the longest text.
  char buffer[Ret::kErrorMessageSize + 16];
  std::memset(buffer, 'X', sizeof buffer);
  Ret longest;
  // Setting the API error alone is enough to get the status text; no separate code is set.
  longest.setApiError(532);
  EXPECT_EQ(longest.getErrorMessage(buffer), buffer);
  EXPECT_STREQ(buffer, kText532);
  for (size_t i = Ret::kErrorMessageSize; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 'X') << i;

  // The bounded form cuts the text to fit and always terminates it.
  struct Case {
    // The size includes the NUL: 4 leaves "Can", and 44 is an exact fit for the 43-character text.
    size_t size;
    std::string text;
  } cases[] = {
      {1, ""},
      {4, "Can"},
      {44, "Cannot delete a partitioned logical device."},
      {200, "Cannot delete a partitioned logical device."},
  };
  Ret last;
  last.setApiError(999);
  for (const Case& c : cases) {
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(last.getErrorMessage(buffer, c.size), buffer);
    EXPECT_EQ(std::string(buffer), c.text) << c.size;
    // The first byte past the given size must still be the fill character, even when the text was
    // cut.
    EXPECT_EQ(buffer[c.size], 'X') << c.size;
  }
  std::memset(buffer, 'X', sizeof buffer);
  // With size 0 there is no room even for a terminator, so nothing is written.
  last.getErrorMessage(buffer, 0);
  EXPECT_EQ(buffer[0], 'X');

  // Formatted messages obey the bound too: size 10 keeps nine characters of the hexadecimal
  // fallback text.
  Ret fallback(-5);
  fallback.setAPIReturn(-1);
  EXPECT_STREQ(fallback.getErrorMessage(buffer, 10), "API failu");
}
