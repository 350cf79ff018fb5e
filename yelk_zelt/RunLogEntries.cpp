// The entries that close a run in the event log and explain a failed result
// record in the error log.
#include <cstdio>

#include "yelk_zelt/YelkLog.h"

namespace {

// Returns the text and sets `code` to go with it. Results other than 0, 2, 3 and 6 collapse into
// code 1, so a result of 4 is logged as "failure" with 0x1 and its own number does not appear.
const char* statusText(int result, unsigned& code) {
  switch (result) {
    case 0:
      code = 0x0;
      return "success";
    case 2:
      code = 0x2;
      return "aborted";
    case 3:
      code = 0x3;
      return "invalid arguments";
    case 6:
      code = 0x6;
      return "invalid adapter";
    default:
      code = 0x1;
      return "failure";
  }
}

// Each `format` must hold exactly one unsigned conversion. A longer line is cut to LOG_ENTRY_WIDTH
// - 1 characters.
void logField(const char* format, unsigned value) {
  char line[LOG_ENTRY_WIDTH];
  std::snprintf(line, sizeof line, format, value);
  yelkprintf(FILE_ERR, line);
}

// The detail fields are dumped only when they hold something.
void logFieldIfSet(const char* format, unsigned value) {
  if (value != 0) logField(format, value);
}

}  // namespace

// A result of 3 gives "Status: invalid arguments, ReturnCode: 0x3".
void writeEventLogEntry(int result) {
  unsigned code = 0;
  const char* status = statusText(result, code);
  char entry[LOG_ENTRY_RESULT_WIDTH];
  std::snprintf(entry, sizeof entry, "Status: %s, ReturnCode: 0x%X", status, code);
  yelkprintf(FILE_OUT, entry);
}

void logRet(zelt::Ret ret) {
  yelkprintf(FILE_ERR, "** Return structure details **");
  // Logged even when zero, unlike the fields below, so the block has at least one value under its
  // heading.
  logField("   ReturnCode()          = 0x%x", static_cast<unsigned>(ret.getReturn()));
  logFieldIfSet("   APIReturnCode()       = 0x%x", static_cast<unsigned>(ret.getAPIReturn()));
  logFieldIfSet("   IOCTLReturnCode()     = 0x%x", static_cast<unsigned>(ret.getIOCTLReturn()));
  logFieldIfSet("   RetryNumber()         = 0x%x", static_cast<unsigned>(ret.getRetryNumber()));
  logFieldIfSet("   UnsignedReturnValue() = 0x%x", ret.getUnsignedReturn());
  // The cast shows a negative value as its two's complement bits: -1 appears as 0xffffffff.
  logFieldIfSet("   SignedReturnValue()   = 0x%x", static_cast<unsigned>(ret.getSignedReturn()));
  logFieldIfSet("   SenseDataError()      = 0x%x", ret.getSenseDataError());
  logFieldIfSet("   SenseKey()            = 0x%x", ret.getSenseKey());
  logFieldIfSet("   SenseCode()           = 0x%x", ret.getSenseCode());
  logFieldIfSet("   SenseCodeQualifier()  = 0x%x", ret.getSenseCodeQualifier());
}
