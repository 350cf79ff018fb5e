#pragma once
// A test of the controller API under its own root directory (var/log, var,
// tmp made) with the manual clock installed, so waits of minutes run at once.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "support/TempDir.h"
#include "support/StorTestRoot.h"

class RezapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"var", "var/log", "tmp"}) mkdir(root_.file(dir).c_str(), 0755);
    qel::setSystemRoot(root_.path());
    qel::setSystemClock(&clock_);
  }
  void TearDown() override {
    qel::setSystemClock(nullptr);
    qel::setSystemRoot(testsupport::processTestRoot());
  }

  std::string rooted(const std::string& fixed) const { return root_.path() + fixed; }

  static std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  testsupport::TempDir root_;
  qel::ManualClock clock_{1700000000};
};
