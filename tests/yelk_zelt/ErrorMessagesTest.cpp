// The user's texts for failed results, driver status values and parameter
// checks, exactly as the tool prints them, and the error-log entries that a
// failed result leaves.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "YelkLogFixture.h"
#include "yelk_zelt/ErrorMessages.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;
using yelktest::entry;
using yelktest::readFile;

namespace {

// Gives the result-text test the error log that it reads back. The two status tests below fill a
// local buffer only, so they use plain TEST and need no log.
class ErrorMessagesTest : public yelktest::YelkLogFixture {};

TEST_F(ErrorMessagesTest, ResultTextGoesToTheCallerAndTheErrorLogOnly) {
  struct Case {
    int code;
    const char* text;
    // The code as the log writes it: 32-bit two's complement in hexadecimal without leading zeros,
    // so -2 gives 0xfffffffe, -13 gives 0xfffffff3 and 7 gives 0x7.
    const char* dumpedCode;
  } cases[] = {
      {-2, "The requested action is not supported", "0xfffffffe"},
      {-1, "IOCTL failure occurred ", "0xffffffff"},
      {1, "The requested action failed to execute from driver", "0x1"},
      {2, "Unsupported Control code", "0x2"},
      {3, "The paramters passed for the control code is invalid", "0x3"},
      {4, "The requested action is still pending with the driver", "0x4"},
      {5, "The device passed for the requested action is Invalid", "0x5"},
      {6, "Unsupported Error (busy failure)", "0x6"},
      {0, "", "0x0"},
      {7, "", "0x7"},
      {-13, "", "0xfffffff3"},
  };
  // Codes 0, 7 and -13 have no text of their own. They still leave all three log entries, the
  // first with nothing after "ERROR: ".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The log is compared as a whole file, so entries left by the previous row would break the
    // next comparison.
    removeLogs();
    char message[ERROR_MESSAGE_WIDTH] = {};
    // Both streams are captured around this single call, because the text may reach the user only
    // through the caller's buffer.
    CaptureStdout();
    CaptureStderr();
    char* result = getErrorMessage(zelt::Ret(c.code), message, "GetConfig");
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(GetCapturedStderr(), "");
    // Compares pointers, not text: the function must hand back the caller's own buffer, so that a
    // call can be used directly as an argument.
    EXPECT_EQ(result, message);
    EXPECT_STREQ(message, c.text);
    // The file holds "2" on its first line and then exactly three entries, so an extra, missing or
    // reordered entry fails the row.
    EXPECT_EQ(readFile(errorLog()), "2\n" + entry(std::string("BRANNET GetConfig ERROR: ") + c.text) +
                                        entry("** Return structure details **") +
                                        entry(std::string("   ReturnCode()          = ") + c.dumpedCode));
  }
}

// Status 0 gives a single blank, not an empty string, and 16 has its own sentence. The other
// values are shown in hexadecimal as unsigned numbers: 255 gives 0xff and -1 gives 0xffffffff.
TEST(StatusTexts, DriverStatusTexts) {
  struct Case {
    int status;
    const char* text;
  } cases[] = {
      {0, " "},
      {16, "Driver is currently busy, please retry after at least 5 seconds."},
      {2, "IOCTL failure occurred (0x2)"},
      {255, "IOCTL failure occurred (0xff)"},
      {-1, "IOCTL failure occurred (0xffffffff)"},
  };
  for (const Case& c : cases) {
    char message[STATUS_MESSAGE_WIDTH] = {};
    EXPECT_STREQ(setIOCTLErrorMessage(c.status, message), c.text) << c.status;
  }
}

// Codes 1 to 31 each have a fixed text, while 0 and -1 share one. Values outside that range fall
// back to the hexadecimal form, so 32 gives 0x20 and INT_MAX gives 0x7fffffff.
TEST(StatusTexts, ParameterCheckTexts) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {-1, "No additional information."},
      {0, "No additional information."},
      {1, "Invalid drive count."},
      {2, "Invalid RAID level."},
      {3, "Wrong drive count for RAID level."},
      {4, "Array limit reached."},
      {5, "Specified drive not found."},
      {6, "Specified drive not ready."},
      {7, "Specified drive too small."},
      {8, "Specified drive has a partition."},
      {9, "Drive failed TUR."},
      {10, "Task in progress."},
      {11, "Invalid stripe size."},
      {12, "Non uniform drive segments."},
      {13, "Failed to get progress."},
      {14, "Failed to get metadata."},
      {15, "Spare limit reached."},
      {16, "Spare not found."},
      {17, "Multiple failed drives."},
      {18, "No failed drives."},
      {19, "Failed to block IO."},
      {20, "Spares not supported."},
      {21, "Invalid data."},
      {22, "Controller flash is read only."},
      {23, "PCI device vendor ID mismatch."},
      {24, "PCI mismatch bit check failure."},
      {25, "Controller flash write failed."},
      {26, "Controller flash verify failed."},
      {27, "UFI checksum falure."},
      {28, "Controlelr flash read failed."},
      {29, "UFI file not found."},
      {30, "Specified driver(s) do not match any currently installed device."},
      {31, "Specified driver file does not exist."},
      {32, "Parameter Check failure occured (0x20)"},
      {-2, "Parameter Check failure occured (0xfffffffe)"},
      {INT_MAX, "Parameter Check failure occured (0x7fffffff)"},
  };
  for (const Case& c : cases) {
    char message[STATUS_MESSAGE_WIDTH] = {};
    // Checks the returned pointer, which must lead to the finished text. Texts are compared byte
    // for byte, so a change of spelling on either side shows here.
    EXPECT_STREQ(setParameterCheckErrorMessage(c.code, message), c.text) << c.code;
  }
}

}  // namespace
