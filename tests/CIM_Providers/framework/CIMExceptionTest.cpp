/*
 * Checks how an exception builds its message, either from a printf-style format or from a finished
 * string, and how its code maps to the status given to a client.
 */
#include "CIM_Providers/framework/values/CIMException.h"

#include <gtest/gtest.h>

#include <string>

using CIM_NS::fwf::CIMException;

TEST(CIMException, FormatsOrKeepsTheMessage) {
  CIMException formatted(7, "%s :: %s", "modifyInstance", " :: Not supported");
  EXPECT_EQ(formatted.getErrCode(), 7u);
  EXPECT_EQ(formatted.getErrMessage(), "modifyInstance ::  :: Not supported");

  // A std::string is kept as it is, so percent signs in finished text are not read as format
  // directives.
  CIMException kept(1, std::string("100% done %s"));
  EXPECT_EQ(kept.getErrMessage(), "100% done %s");

  CIMException key(20, "Key is not proper for  %s getInstance", "QEL_DiskDrive");
  EXPECT_EQ(key.getErrMessage(), "Key is not proper for  QEL_DiskDrive getInstance");

  CIMException empty;
  EXPECT_EQ(empty.getErrMessage(), "");
}

TEST(CIMException, LongMessageIsCutAt1023Characters) {
  std::string longText(3000, 'x');
  CIMException e(1, "%s", longText.c_str());
  EXPECT_EQ(e.getErrMessage(), std::string(1023, 'x'));
}

TEST(CIMException, ThrownByValueAndNotAStandardException) {
  // Code that catches only std::exception lets this type through; it needs a handler of its own.
  bool caughtAsStd = false;
  try {
    try {
      throw CIMException(5, "%s :: Incorrect Class Name requested", "getInstance");
    } catch (const std::exception&) {
      caughtAsStd = true;
    }
  } catch (const CIMException& e) {
    EXPECT_EQ(e.getErrCode(), 5u);
    EXPECT_EQ(e.getErrMessage(), "getInstance :: Incorrect Class Name requested");
  }
  EXPECT_FALSE(caughtAsStd);
}

TEST(CIMException, ClientStatusPassesCmpiCodesOnly) {
  // 18 is the highest code here that passes unchanged. 0 becomes 1, so a thrown exception does not
  // report success.
  const struct {
    uint32_t code;
    uint32_t status;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {5, 5}, {7, 7}, {18, 18}, {19, 1}, {20, 1}, {24, 1}};
  for (const auto& c : cases) EXPECT_EQ(CIM_NS::fwf::cmpiStatusOfCode(c.code), c.status) << c.code;
}
