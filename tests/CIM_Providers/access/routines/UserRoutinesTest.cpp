// "VerifyUser" through the gateway's dispatch against fixture passwd and
// shadow files under the test root: the right password matches, anything
// else is refused with 2, missing or empty arguments and arrays holding a
// NUL with 4, and the password never reaches the module log.
#include <crypt.h>
#include <sys/stat.h>

#include <fstream>

#include "RaidLib/Util/SystemPaths.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/routines/MethodArguments.h"

namespace accesstest {
namespace {

// The log check in the last test searches for the middle word of this text, so the two have to be
// changed together.
constexpr char kPassword[] = "Qv7-orchid-Lamp";

// crypt_r returns a pointer into scratch, which dies with this function; returning a std::string
// copies the hash out in time. The prefix of setting picks the method, $6$ for SHA-512 and $5$ for
// SHA-256.
std::string hashOf(const char* password, const char* setting) {
  crypt_data scratch{};
  const char* hash = crypt_r(password, setting, &scratch);
  return hash != nullptr ? hash : "";
}

// The accounts are written anew for each test, and verify() runs one call against them.
class UserRoutineTest : public GatewayTest {
 protected:
  UserRoutineTest() {
    mkdir(CIM_NS::systemPath("/etc").c_str(), 0755);
    const std::string sha512 = hashOf(kPassword, "$6$fixture1$");
    const std::string sha256 = hashOf(kPassword, "$5$fixture2$");
    // An x sends the lookup on to the shadow file, while oper carries its hash right here, so both
    // places are exercised. ghost has the x but no shadow line. The temporary stream closes at the
    // end of the statement, so the file is complete before any call reads it.
    std::ofstream(CIM_NS::systemPath("/etc/passwd")) << "root:x:0:0:root:/root:/bin/sh\n"
                                                        "oper:" << sha256 << ":1002:1002::/home/oper:/bin/sh\n"
                                                        "locked:x:1003:1003::/:/bin/sh\n"
                                                        "nopass:x:1004:1004::/:/bin/sh\n"
                                                        "ghost:x:1005:1005::/:/bin/sh\n";
    // locked holds the right hash behind a "!", so even the correct password must fail. The
    // password field of nopass is empty, which must not let anyone in.
    std::ofstream(CIM_NS::systemPath("/etc/shadow")) << "root:" << sha512 << ":19000:0:99999:7:::\n"
                                                     << "locked:!" << sha512 << ":19000::::::\n"
                                                     << "nopass::19000::::::\n";
  }
  uint32_t verify(const std::vector<CIMProperty>& arguments) {
    CIMMethodParam out;
    const uint32_t result = gateway().execute(CIMObjectPath(), "VerifyUser", argumentsOf(arguments), out);
    // Checked on each call: the verdict is the result code alone, whether it is 0, 2 or 4.
    EXPECT_EQ(out.getArgumentCount(), 0u);
    return result;
  }
};

TEST_F(UserRoutineTest, OnlyTheRightPasswordOfAnOpenAccountMatches) {
  using namespace std::string_literals;
  struct Case {
    // A std::string keeps its length, so a value with a NUL inside reaches the routine whole.
    std::string user;
    std::string password;
    uint32_t result;
  };
  // Near misses come first: a password one character short, and "roo", which is only the start of
  // a real name. Unknown, locked and shadowless accounts all give the same 2, so the answer does
  // not tell them apart.
  const Case cases[] = {
      {"root", kPassword, 0},   {"oper", kPassword, 0},  {"root", "Qv7-orchid-Lam", 2}, {"nopass", "x", 2},
      {"locked", kPassword, 2}, {"nopass", "", 4},       {"ghost", kPassword, 2},       {"nobody", kPassword, 2},
      {"roo", kPassword, 2},
      // The whole arrays count: a NUL anywhere is no name or password.
      {"root\0admin"s, kPassword, 4},  {"root", "Qv7-orchid-Lamp\0wrong"s, 4}, {"root", "Qv7-orchid-Lamp\0"s, 4},
      {"root\0"s, kPassword, 4},
  };
  for (const Case& c : cases) {
    // The failure message uses c_str(), so a value with a NUL prints only up to it.
    EXPECT_EQ(verify({sint8sIn("Username", c.user), sint8sIn("Password", c.password)}), c.result)
        << c.user.c_str() << " / " << c.password.c_str();
  }
}

TEST_F(UserRoutineTest, MissingArgumentsGiveFourAndThePasswordIsNeverLogged) {
  EXPECT_EQ(verify({sint8sIn("Password", kPassword)}), 4u);
  EXPECT_TRUE(log.has(LogCapture::debug("No valid user name")));
  EXPECT_EQ(verify({sint8sIn("Username", "root")}), 4u);
  // The right password in the wrong type, a string where a sint8 array is expected, counts as
  // missing.
  EXPECT_EQ(verify({sint8sIn("Username", "root"), textIn("Password", kPassword)}), 4u);
  EXPECT_TRUE(log.has(LogCapture::debug("No valid password")));
  // A successful call comes before the search, so the log also covers the path on which the
  // password was really used.
  EXPECT_EQ(verify({sint8sIn("Username", "root"), sint8sIn("Password", kPassword)}), 0u);
  EXPECT_TRUE(log.has(LogCapture::debug("RezifVerifyUser in non - windows OS")));
  // Looking for a part of the password also catches a line that holds only a piece of it.
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("orchid"), std::string::npos) << line;
}

}  // namespace
}  // namespace accesstest
