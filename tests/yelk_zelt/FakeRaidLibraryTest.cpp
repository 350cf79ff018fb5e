// The stand-ins for the RAID library that GETCONFIG's tests put on the
// library search path answer as their modes promise.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "RaidLib/Util/TVXLogicalValues.h"
#include "tests/yelk_zelt/fakes/FakeLogicalValues.h"

namespace {

// The reported count and the number of records filled in are kept apart because mode "more" claims
// 5 while it fills in only the 2 it was given room for.
struct FakeQelCase {
  const char* mode;
  bool result;
  unsigned fetched;
  unsigned written;
  const char* firstSerial;
};

TEST(FakeRaidLibrary, ModesAnswerAsDescribed) {
  // RTLD_LOCAL keeps the library's symbols out of the global scope, so the function can be reached
  // only through this handle.
  void* library = dlopen(FAKE_QEL_DIR "/libQELForZELT.so", RTLD_LAZY | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto call = reinterpret_cast<GetLogicalValuesFunction>(dlsym(library, "getLogicalValues"));
  ASSERT_NE(call, nullptr);
  for (const FakeQelCase& c : std::vector<FakeQelCase>{{"records", true, 2, 2, "ABCD0042"},
                                                       {"false", false, 0, 0, ""},
                                                       {"none", true, 0, 0, ""},
                                                       {"more", true, 5, 2, "ABCD0042"},
                                                       {"lower", true, 2, 2, "abcd0042"}}) {
    SCOPED_TRACE(c.mode);
    setenv("FAKE_QEL_MODE", c.mode, 1);
    // The first serial is longer than the answer expected for it: "ABCD0042XYZ" comes back cut to
    // its first eight characters, "ABCD0042".
    std::string serials[2] = {"ABCD0042XYZ", "SER-B"};
    // One record more than the count of 2 passed below. The third stays zeroed and shows any write
    // past the end.
    TVX_LogicalValues records[3] = {};
    // Starts at a value no mode reports, so "false" and "none" pass only if the call itself sets
    // the count to 0.
    unsigned fetched = 99;
    EXPECT_EQ(call(2, serials, records, &fetched), c.result);
    EXPECT_EQ(fetched, c.fetched);
    EXPECT_STREQ(records[0].serialNumber, c.firstSerial);
    if (c.written == 2) {
      EXPECT_EQ(records[1].raidLevel, kFakeRaidLevels[1]);
      EXPECT_STREQ(records[1].ldName, "LD-SER-B");
      EXPECT_STREQ(records[1].controllerName, kFakeControllerName);
      EXPECT_EQ(records[1].controllerID, 2u);
    }
    EXPECT_EQ(records[2].serialNumber[0], '\0');  // never past the count passed
  }
  // The environment belongs to the whole process, so the mode must not reach tests that run later.
  unsetenv("FAKE_QEL_MODE");
  dlclose(library);

  // This twin has the same file name in another directory. It loads, but the lookup of the
  // function gives null, which is a different failure from a missing file.
  void* twin = dlopen(FAKE_QEL_NOSYMBOL_DIR "/libQELForZELT.so", RTLD_LAZY | RTLD_LOCAL);
  ASSERT_NE(twin, nullptr) << dlerror();
  EXPECT_EQ(dlsym(twin, "getLogicalValues"), nullptr);
  dlclose(twin);
}

}  // namespace
