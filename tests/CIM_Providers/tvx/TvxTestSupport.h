#pragma once
// One root for both seams of the tiering provider (its framework's and the
// tiering library's), holding the provider log, the event description file,
// the driver's device node and the policy engine's service script; a
// simulated tiering driver in a directory of its own; a clock whose sleeps
// wait for the test; and an indication catcher.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/Subscription.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/jov/JovSimControl.h"
#include "support/GatedClock.h"
#include "support/StorTestRoot.h"
#include "support/TempDir.h"
#include "tests/RaidModel/Implementation/Harnoke/JovSimFixture.h"

namespace tvxtest {

using namespace CIM_NS::fwf;

inline std::string rooted(const std::string& path) { return testsupport::processTestRoot() + path; }

inline void makeDirs(const std::string& fixedPath) {
  std::string partial;
  std::stringstream parts(fixedPath);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part.empty()) continue;
    partial += "/" + part;
    mkdir(rooted(partial).c_str(), 0700);
  }
}

inline std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A clock whose sleeps wait until the test lets time run.
using GatedClock = testsupport::GatedClockOf<CIM_NS::ClockSource>;

// Indications handed to the facade while a subscription is open.
class IndicationCatcher {
 public:
  IndicationCatcher() {
    instance() = this;
    FrameworkFacade::registerForEvent(&IndicationCatcher::deliver);
  }
  ~IndicationCatcher() {
    FrameworkFacade::deRegisterForEvent();
    m_subscription = false;
    instance() = nullptr;
  }
  void subscribe(bool open) { m_subscription = open; }
  std::vector<CIMInstance> received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  static IndicationCatcher*& instance() {
    static IndicationCatcher* current = nullptr;
    return current;
  }
  static bool deliver(CIMInstance& indication) {
    IndicationCatcher* catcher = instance();
    if (catcher == nullptr) return false;
    std::lock_guard<std::mutex> lock(catcher->mutex_);
    catcher->received_.push_back(indication);
    return true;
  }
  std::mutex mutex_;
  std::vector<CIMInstance> received_;
};

// The provider log under the shared root, switched on for the test.
class TvxLog {
 public:
  TvxLog() {
    makeDirs("/var/log");
    std::ofstream(path()).flush();
    KyvLogUninit();
    KyvLogInit(kModuleLogName);
  }
  ~TvxLog() { KyvLogUninit(); }
  static std::string path() { return rooted("/var/log/") + kModuleLogName + ".txt"; }
  bool has(const std::string& text) const { return count(text) > 0; }
  size_t count(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : fileLines(path())) {
      if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) ++n;
    }
    return n;
  }
};

// The provider's seams under the test program's root, a simulated driver of
// its own, and the driver's device node.
class TvxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CIM_NS::setSystemRoot(testsupport::processTestRoot());
    ASSERT_EQ(jovsim_set_directory(driverDir_.path().c_str()), 0);
    ASSERT_EQ(jovsim_reset(), 0);
    makeDirs("/dev/mapper");
    std::ofstream(rooted("/dev/mapper/jov_dev")).close();
    makeDirs("/usr/Brevlan");
  }
  void TearDown() override {
    unlink(rooted("/usr/Brevlan/TVXEvents.properties").c_str());
    unlink(rooted("/etc/init.d/kyv_wem_service").c_str());
    unlink(rooted("/etc/engine_state").c_str());
    unlink(rooted("/dev/mapper/jov_dev").c_str());
    jovsim_set_directory("");
    CIM_NS::setSystemRoot("");
  }

  void seed(const std::string& text) {
    char error[256] = "";
    ASSERT_EQ(jovsim_seed_text(text.c_str(), error, sizeof error), 0) << error;
  }

  static void writeDescriptions(const std::string& text) {
    std::ofstream(rooted("/usr/Brevlan/TVXEvents.properties"), std::ios::binary) << text;
  }

  // The service script answers from a state file the test rewrites.
  static void setPolicyEngine(bool running) {
    makeDirs("/etc/init.d");
    const std::string script = rooted("/etc/init.d/kyv_wem_service");
    std::ofstream(script) << "#!/bin/sh\nexit $(cat \"" << rooted("/etc/engine_state") << "\")\n";
    chmod(script.c_str(), 0700);
    std::ofstream(rooted("/etc/engine_state")) << (running ? 0 : 1) << "\n";
  }

  testsupport::TempDir driverDir_;
};

// The interface object's threads sleep on a clock that only the test
// advances; the tear-down opens it, stops them and restores the clock.
class TvxGatedTest : public TvxTest {
 protected:
  void SetUp() override {
    TvxTest::SetUp();
    CIM_NS::setSystemClock(&clock_);
  }
  void TearDown() override {
    clock_.open();
    TVXInterface::getInstance()->terminate();
    CIM_NS::setSystemClock(nullptr);
    TvxTest::TearDown();
  }
  GatedClock clock_;
};

// The tiering tests' seeded driver (four logical devices, a pool over two of
// them, a tiered volume) with the internal pool of a cached logical device.
inline const std::string kSeededDriverWithInternalPool =
    std::string(kSeededDriver) +
    "pool id=11 name=\"InternalPool0\" description=\"cache\" status=1 capacity=8388608 used=0 chunk=2048 "
    "level=1 flags=0x10\n"
    "member pool=11 serial=\"SER-7\" first=0 last=8388607 ranges=1\n";

// The seeded driver with an HDD pool (driver level 3) beside the SSD pool
// (level 1), for requests that take one pool of each tier.
inline const std::string kSeededDriverWithHddPool =
    std::string(kSeededDriver) +
    "pool id=12 name=\"slow\" description=\"hdd pool\" status=1 capacity=8388608 used=0 chunk=2048 "
    "level=3 flags=0\n"
    "member pool=12 serial=\"SER-7\" first=0 last=8388607 ranges=1\n";

// The driver with both tiers' pools, its tree read by the interface object.
class TvxSeededTree : public TvxTest {
 protected:
  void SetUp() override {
    TvxTest::SetUp();
    seed(kSeededDriverWithHddPool);
    TVXInterface::getInstance()->initialize(false, false);
  }
  void TearDown() override {
    TVXInterface::getInstance()->terminate();
    TvxTest::TearDown();
  }
  // Starts a case afresh: the seeded driver, with no fault, its tree read
  // again.
  void reseed() {
    jovsim_reset();
    seed(kSeededDriverWithHddPool);
    TvxLibraryLock lock;
    TVXInterface::getInstance()->GetConfig();
  }
};

// Method arguments as a client sends them.
inline CIMProperty text(const char* name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), false, PDT_STRING, false);
}
inline CIMProperty u8(const char* name, unsigned char value) {
  return CIMProperty(name, CIMValue<unsigned char>(value, false, false), false, PDT_UINT8, false);
}
inline CIMProperty u32(const char* name, unsigned int value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false);
}
inline CIMMethodParam args(const std::vector<CIMProperty>& list) {
  CIMMethodParam params;
  for (const CIMProperty& p : list) params.addArgument(p);
  return params;
}

// One line per property: name, CIM type, key mark and value(s); an embedded
// instance as {class:properties} on the line of its array.
std::string propertiesText(const std::vector<CIMProperty>& properties);
std::string instanceText(const CIMInstance& instance);
std::string argumentsText(const CIMMethodParam& arguments);

// The requests the driver received from journal row `from` on, as their
// operation codes ("1009 1008").
std::string journalCodesSince(long from);

// The same requests with what each change carries, in braces after its code:
// a pool's devices, capacity, chunk size, driver level and internal flag; a
// volume's pools with their sizes, capacity, kind and knob; the object of a
// modify, delete, flush or statistics request with the fields it sets
// ("1006{devices=8 capacity=1024 chunk=2048 level=3 internal=0}").
std::string journalRequestsSince(long from);

}  // namespace tvxtest
