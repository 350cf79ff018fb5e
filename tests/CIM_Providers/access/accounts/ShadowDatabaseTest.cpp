// The password field of a user's line in passwd and shadow texts: only a
// whole first field matches, and a line without a second field gives
// nothing.
#include <gtest/gtest.h>

#include "CIM_Providers/access/accounts/PasswordCheck.h"
#include "CIM_Providers/access/accounts/ShadowDatabase.h"

namespace accesstest {
namespace {

using namespace CIM_NS::access;

TEST(ShadowDatabase, TheFieldOfTheUsersOwnLineIsFound) {
  const std::string text =
      "rootkit:$6$a$x:1::\n"
      "root:$6$salt$hash:19000:0:99999:7:::\n"
      "oper:!$5$s$h:1:\n"
      "empty::1:\n"
      "short\n"
      "cut:nocolon";
  struct Case {
    const char* user;
    bool found;
    const char* field;
  };
  const Case cases[] = {
      {"root", true, "$6$salt$hash"}, {"oper", true, "!$5$s$h"}, {"empty", true, ""}, {"roo", false, ""},
      {"short", false, ""},           {"cut", false, ""},         {"", false, ""},     {"root:$6$salt$hash", false, ""},
      {"nobody", false, ""},
  };
  for (const Case& c : cases) {
    std::string field;
    EXPECT_EQ(findPasswordField(text, c.user, field), c.found) << c.user;
    if (c.found) { EXPECT_EQ(field, c.field) << c.user; }
  }
}

TEST(ShadowDatabase, SecretsCompareOnlyWhenWhollyEqual) {
  EXPECT_TRUE(sameSecret("abc", 3, "abc", 3));
  EXPECT_FALSE(sameSecret("abc", 3, "abd", 3));
  EXPECT_FALSE(sameSecret("abc", 3, "abcd", 4));
  EXPECT_FALSE(sameSecret("", 0, "a", 1));
}

}  // namespace
}  // namespace accesstest
