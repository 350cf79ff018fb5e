/*
 * Checks how a Ret, the library's return record, starts out, compares, copies and prints. The
 * tests build records on the stack, change them through the setters and read the result back
 * through the comparison operators, the getters or the raw bytes of the data member. Both the code
 * a setter chooses and the detail stored beside it matter, because two records with the same code
 * still differ when their details do. The last test holds debug() to a fixed text, so a changed
 * label or line order shows up there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "RaidLib/Util/Ret.h"

using namespace STORLIB_NS;

// The comparison covers the raw bytes of data, with any padding between the fields, so the
// constructor has to zero the whole structure and not just assign field by field.
TEST(Ret, NewAndClearedRecordsAreSuccessWithEveryFieldZero) {
  Ret fresh;
  unsigned char zero[sizeof(RET_INTERNAL_DATA)] = {};
  EXPECT_EQ(std::memcmp(&fresh.data, zero, sizeof zero), 0);
  EXPECT_EQ(Ret(), Ret(0));
  EXPECT_NE(Ret(-1), Ret());
  EXPECT_NE(Ret(-1), Ret(-2));

  // Several kinds of field are made non-zero first; a clear() that reset the code alone would
  // leave bytes for the memcmp below to find.
  Ret busy(-6);
  busy.setIOCLogInfo(0x1122334455667788UL);
  busy.setSenseKey(5);
  busy.setErrorTunableError(1, 2, 3, 4);
  busy.clear();
  EXPECT_EQ(busy, Ret());
  EXPECT_EQ(std::memcmp(&busy.data, zero, sizeof zero), 0);
}

TEST(Ret, EveryFieldTakesPartInEquality) {
  using Setter = std::function<void(Ret&)>;
  // Each setter is applied to a zero record and must make it unequal to one. The log info value
  // 1UL << 40 has its low 32 bits all zero, so a comparison cut to 32 bits would miss it.
  const Setter setters[] = {
      [](Ret& r) { r.setReturn(-5); },
      [](Ret& r) { r.setAPIReturn(2); },
      [](Ret& r) { r.setIOCTLReturn(22); },
      [](Ret& r) { r.setRetryNumber(1); },
      [](Ret& r) { r.setUnsignedReturn(1); },
      [](Ret& r) { r.setSignedReturn(-1); },
      [](Ret& r) { r.setIOCStatus(1); },
      [](Ret& r) { r.setIOCLogInfo(1UL << 40); },
      [](Ret& r) { r.setSCSIState(1); },
      [](Ret& r) { r.setSCSIStatus(2); },
      [](Ret& r) { r.setSenseDataError(0x70); },
      [](Ret& r) { r.setSenseKey(3); },
      [](Ret& r) { r.setSenseCode(0x11); },
      [](Ret& r) { r.setSenseCodeQualifier(1); },
      [](Ret& r) { r.setErrorTunableError(0, 0, 7, 0); },
  };
  for (size_t i = 0; i < sizeof setters / sizeof setters[0]; ++i) {
    Ret changed;
    setters[i](changed);
    EXPECT_NE(changed, Ret()) << "setter " << i;
    Ret copy(changed);
    EXPECT_EQ(copy, changed) << "setter " << i;
    // Starting from -9 shows that assignment replaces the old contents: for a source whose code is
    // 0, a leftover -9 would make the two unequal.
    Ret assigned(-9);
    assigned = changed;
    EXPECT_EQ(assigned, changed) << "setter " << i;
  }
}

TEST(Ret, CodeSettersGiveTheirCodesAndFields) {
  struct Case {
    const char* name;
    std::function<void(Ret&)> set;
    // What getReturn() must give after the setter. setMiscErrors is handed -20 as an unsigned
    // long, a huge wrapped number, and it has to come back as -20 in an int.
    int code;
  } cases[] = {
      {"setSuccess", [](Ret& r) { r.setSuccess(); }, 0},
      {"setSuccessful", [](Ret& r) { r.setSuccessful(); }, 0},
      {"setNotSupported", [](Ret& r) { r.setNotSupported(); }, -1},
      {"setNotSupported(long)", [](Ret& r) { r.setNotSupported(4L); }, -1},
      {"setBadParam", [](Ret& r) { r.setBadParam(7); }, -2},
      {"setParamCheck", [](Ret& r) { r.setParamCheck(); }, -2},
      {"setParameterCheck", [](Ret& r) { r.setParameterCheck(); }, -2},
      {"setResource", [](Ret& r) { r.setResource(); }, -3},
      {"setFailedResource", [](Ret& r) { r.setFailedResource(); }, -3},
      {"setIoctl", [](Ret& r) { r.setIoctl(22); }, -4},
      {"setFailedIoctl", [](Ret& r) { r.setFailedIoctl(22); }, -4},
      {"setApiError", [](Ret& r) { r.setApiError(2); }, -5},
      {"setFailedApi", [](Ret& r) { r.setFailedApi(2); }, -5},
      {"setBusy", [](Ret& r) { r.setBusy(); }, -6},
      {"setTimeOut", [](Ret& r) { r.setTimeOut(); }, -7},
      {"setTimeout", [](Ret& r) { r.setTimeout(); }, -7},
      {"setParamLimit", [](Ret& r) { r.setParamLimit(); }, -8},
      {"setParameterLimit", [](Ret& r) { r.setParameterLimit(); }, -8},
      {"setGeneral", [](Ret& r) { r.setGeneral(); }, -9},
      {"setFailedGeneral", [](Ret& r) { r.setFailedGeneral(); }, -9},
      {"setMoreInfo", [](Ret& r) { r.setMoreInfo(); }, -10},
      {"setNotInitialized", [](Ret& r) { r.setNotInitialized(); }, -11},
      {"setNotFound", [](Ret& r) { r.setNotFound(); }, -12},
      {"setObjectNotFound", [](Ret& r) { r.setObjectNotFound(); }, -12},
      {"setException", [](Ret& r) { r.setException(); }, -13},
      {"setExceptionThrown", [](Ret& r) { r.setExceptionThrown(); }, -13},
      {"setOutputOverflow", [](Ret& r) { r.setOutputOverflow(); }, -14},
      {"setOverflow", [](Ret& r) { r.setOverflow(); }, -14},
      {"setDebugOverflow", [](Ret& r) { r.setDebugOverflow(); }, -15},
      {"setInvalidCommand", [](Ret& r) { r.setInvalidCommand(); }, -16},
      {"setErrorTunableError", [](Ret& r) { r.setErrorTunableError(1, 2, 3, 4); }, -23},
      {"setParseError", [](Ret& r) { r.setParseError(); }, -100},
      {"setMiscErrors", [](Ret& r) { r.setMiscErrors(static_cast<unsigned long>(-20L), 3); }, -20},
  };
  for (const Case& c : cases) {
    // The record starts at -9 and not at 0, so that a setSuccess() which wrote nothing would be
    // caught.
    Ret r(-9);
    c.set(r);
    EXPECT_EQ(r.getReturn(), c.code) << c.name;
  }

  // The argument of a code setter lands in a field that depends on the setter: the signed value
  // for setBadParam, the API status for setApiError, the ioctl status for setIoctl.
  // setErrorTunableError puts its fourth argument in the API status.
  Ret bad;
  bad.setBadParam(7);
  EXPECT_EQ(bad.getSignedReturn(), 7);
  Ret api;
  api.setApiError(2);
  EXPECT_EQ(api.getAPIReturn(), 2);
  Ret ioctl;
  ioctl.setIoctl(22);
  EXPECT_EQ(ioctl.getIOCTLReturn(), 22);
  Ret tunable;
  tunable.setErrorTunableError(1, 2, 3, 4);
  EXPECT_EQ(tunable.getErrorTunableCode1(), 1u);
  EXPECT_EQ(tunable.getErrorTunableCode2(), 2u);
  EXPECT_EQ(tunable.getErrorTunableCode3(), 3u);
  EXPECT_EQ(tunable.getAPIReturn(), 4);

  // Both records carry code -5; only the API status differs, 2 against 3, and that must be enough
  // to make them unequal.
  Ret sameCodeOtherStatus;
  sameCodeOtherStatus.setApiError(3);
  EXPECT_NE(api, sameCodeOtherStatus);
}

TEST(Ret, DebugPrintout) {
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  Ret(-13).debug(stream);
  // Closing the stream flushes it and makes text and size final, so it has to come before they are
  // read. The buffer belongs to the caller and is freed after the copy.
  fclose(stream);
  std::string out(text, size);
  free(text);
  // The code is printed as 32-bit two's complement, so -13 appears as 0xfffffff3.
  EXPECT_EQ(out,
            " -------------------------------------------------------------\n"
            "(DEBUG) Return structure details:\n"
            "   GetReturnCode()=0xfffffff3\n"
            "   GetAPIReturnCode()=0x0\n"
            "   GetIOCTLReturnCode()=0x0\n"
            "   GetRetryNumber()=Ox0\n"
            "   GetUnsignedReturnValue()=0x0\n"
            "   GetSignedReturnValue()=0x0\n"
            "   getSenseDataError()=0x0\n"
            "   getSenseKey()=0x0\n"
            "   getSenseCode()=0x0\n"
            "   getSenseCodeQualifier()=0x0\n"
            " --------------------------------------------------------------\n");
}
