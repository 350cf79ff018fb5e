// The administrator list read from the user database under a test root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "RaidLib/Util/SystemPaths.h"
#include "tests/support/TempDir.h"

namespace {

using CIM_NS::adap::cmpi::CMPIAdapter;

// The group id in the fourth field decides, not the user id: adm1 is user 1000 in group 0 and
// passes, while adm10x is in group 1000 and fails.
TEST(VerifyUserRole, PrimaryGroupZeroOnly) {
  testsupport::TempDir root;
  CIM_NS::setSystemRoot(root.path());
  mkdir((root.path() + "/etc").c_str(), 0700);
  // The stream is a temporary, so the text is flushed and the file closed at the end of this
  // statement, before the first lookup.
  std::ofstream(root.path() + "/etc/passwd") << "root:x:0:0:root:/root:/bin/bash\n"
                                                "adm1:x:1000:0::/home/adm1:/bin/sh\n"
                                                "adm10x:x:1001:1000::/home/a:/bin/sh\n"
                                                "user:x:1002:1002::/home/u:/bin/sh\n"
                                                "broken:x\n";
  // Names must match a whole entry: "adm" is a mere prefix of adm1, and "root " has a trailing
  // blank.
  const std::pair<const char*, bool> rows[] = {
      {"root", true},  {"adm1", true},    {"adm", false}, {"adm10x", false},
      {"user", false}, {"broken", false}, {"", false},    {"root ", false},
  };
  for (const auto& row : rows) EXPECT_EQ(CMPIAdapter::VerifyUserRole(row.first, "\\\\h"), row.second) << row.first;
  // With the database gone even root is refused.
  std::remove((root.path() + "/etc/passwd").c_str());
  EXPECT_FALSE(CMPIAdapter::VerifyUserRole("root", ""));
  CIM_NS::setSystemRoot("");
}

}  // namespace
