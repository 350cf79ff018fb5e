#pragma once
// Each test of brannet's logs runs under its own temporary root with a clock
// standing at one known time, and with the run-wide choices at their start
// values.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "support/TempDir.h"
#include "yelk_zelt/YelkGlobals.h"
#include "yelk_zelt/YelkLog.h"

namespace yelktest {

// The stamp of every entry written at the fixture's time (TZ=UTC).
constexpr const char* kStamp = "Tue Nov 14 22:13:20 2023  ";

inline std::string entry(const std::string& message) { return kStamp + message + "\n"; }

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline bool fileExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

class YelkLogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir(root_.file("var").c_str(), 0700);
    mkdir(root_.file("var/log").c_str(), 0700);
    zelt::setSystemRoot(root_.path());
    zelt::setSystemClock(&clock_);
    setYelkLogPath();
    prompt = 1;
    disableYelkLog = false;
    useUserEventLog = false;
    userEventLog = nullptr;
    useUserErrorLog = false;
    userErrorLog = nullptr;
  }
  void TearDown() override {
    useUserEventLog = false;
    useUserErrorLog = false;
    disableYelkLog = false;
    zelt::setSystemClock(nullptr);
    zelt::setSystemRoot("");
    setYelkLogPath();
  }

  std::string eventLog() const { return root_.file("var/log/YelkEvt.log"); }
  std::string errorLog() const { return root_.file("var/log/YelkErr.log"); }
  void removeLogs() const {
    for (const char* name : {"YelkEvt.log", "YelkErr.log", "YelkEvt.bak", "YelkErr.bak"})
      unlink(root_.file(std::string("var/log/") + name).c_str());
  }

  testsupport::TempDir root_;
  zelt::ManualClock clock_{1700000000};
};

}  // namespace yelktest
