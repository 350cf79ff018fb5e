#pragma once
// Controller objects over both simulated controller kinds (kes0 the full
// one, kes1 the older), under a temporary root with its own error log, on a
// clock ten times faster than real time.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "rezapi/exports/adapter/RezEnumAdapters.h"
#include "sim/ControllerSimulator.h"
#include "tests/support/FileText.h"
#include "tests/support/StorTestRoot.h"
#include "tests/support/ScaledClock.h"
#include "tests/support/TempDir.h"

namespace qeltest {

using namespace STORLIB_NS;
using namespace STORLIB_NS::rezsim;

// Supplement feature bit: the controller changes properties at run time.
constexpr uint32_t kDynamicProperties = 1u << 16;

class QelTest : public ::testing::Test {
 protected:
  explicit QelTest(const SimScenario& scenario = SimScenario::bothProfiles()) : sim_(scenario) {
    for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc"}) ::mkdir(root_.file(dir).c_str(), 0755);
    setSystemRoot(root_.path());
    setSystemClock(&clock_);
    StorDebugResetRegistry();
    doStorDebugInitialization(STORLIB_QEL);
    sim_.install();
    RezEnumAdaptersA(nullptr, nullptr, &records_, collect);
  }
  ~QelTest() override {
    sim_.uninstall();
    StorDebugResetRegistry();
    setSystemClock(nullptr);
    setSystemRoot(testsupport::processTestRoot());
  }

  // A controller object of simulated controller i.
  std::unique_ptr<QelAdapter> make(int i, Ret* ret = nullptr, void* cachedHandle = nullptr) {
    return std::make_unique<QelAdapter>(&records_.at(static_cast<size_t>(i)), nullptr, i, cachedHandle, ret);
  }

  std::string errorLog() { return fileText(root_.file("var/log/qelerror.txt")); }

  static std::string fileText(const std::string& path) { return testsupport::fileText(path); }
  // The reviewed text kept in `path`. STOR_GOLDEN_OUT names a directory that
  // receives `text` under the same file name, for review after an intended
  // change.
  static std::string goldenText(const std::string& path, const std::string& text) {
    if (const char* out = std::getenv("STOR_GOLDEN_OUT")) {
      std::ofstream(std::string(out) + path.substr(path.rfind('/')), std::ios::binary) << text;
    }
    return fileText(path);
  }

  static unsigned int collect(unsigned int status, _tagREZ_ADAPTER_ENUM_INFO* record, void* context) {
    if (status == 1 && record != nullptr)
      static_cast<std::vector<_tagREZ_ADAPTER_ENUM_INFO>*>(context)->push_back(*record);
    return 1;
  }

  testsupport::TempDir root_;
  testsupport::ScaledClock clock_{10};
  ControllerSimulator sim_;
  std::vector<_tagREZ_ADAPTER_ENUM_INFO> records_;
};

}  // namespace qeltest
