// The simulator built as a preload library installs itself into an unchanged
// program that uses libKELVANE.

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "support/TempDir.h"

namespace {

// The variables are set in the command line, so they reach the probe and not this test process.
// The address sanitizer's link-order check is off because the preloaded library may be loaded
// ahead of its runtime. Error output is merged in, so a loader complaint shows up in the
// comparison.
std::string runProbe(const std::string& root, bool preload) {
  std::string command = std::string("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ") +
                        (preload ? std::string("LD_PRELOAD=") + REZ_PRELOAD_LIBRARY + " " : std::string()) +
                        REZ_PRELOAD_PROBE + " " + root + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

TEST(PreloadTest, ProgramSeesTheSimulatedControllerOnlyWhenPreloaded) {
  testsupport::TempDir root;
  // Both runs use the same root; only the preload differs.
  EXPECT_EQ("none\n", runProbe(root.path(), false));
  EXPECT_EQ("found 0 storagehost\n", runProbe(root.path(), true));
}

}  // namespace
