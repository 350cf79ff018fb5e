// The simulator built as a preload library installs itself into an unchanged
// program that uses libKELVANE.

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "tests/support/TempDir.h"

namespace {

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
  EXPECT_EQ("none\n", runProbe(root.path(), false));
  EXPECT_EQ("found 0 storagehost\n", runProbe(root.path(), true));
}

// An unchanged C program opens, reads and closes a simulated controller
// through the library's C exports; the one serial number of the controller
// reaches it.
TEST(PreloadTest, CProgramOpensReadsAndClosesThroughTheCExports) {
  testsupport::TempDir root;
  std::string command = std::string("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 REZSIM_ROOT=") +
                        root.path() + " LD_PRELOAD=" + REZ_PRELOAD_LIBRARY + " " + REZ_C_EXPORTS_PROBE + " " +
                        root.path() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  EXPECT_EQ(0, pclose(pipe));
  EXPECT_EQ("open 1\ninfo 1 serial 005e41a1 000000b2\nclose 1\nagain 9\n", output);
}

}  // namespace
