/*
 * Points the library's system root at a fresh temporary directory, installs a controller simulator
 * there and lets a test open the driver channel when it needs one. A test calls openChannel
 * itself, which fills ctx_ and opens the channel; TearDown then closes the channel and destroys
 * the mutex, if there are any, while the simulator still exists.
 */
#pragma once
// A controller simulator installed under a temporary root, and an adapter
// context whose driver channel is open on its controller 0.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "sim/ControllerSimulator.h"
#include "tests/support/TempDir.h"
#include "tests/support/StorTestRoot.h"

namespace transporttest {

using namespace STORLIB_NS;
using namespace STORLIB_NS::rezsim;

class SimRoot {
 public:
  SimRoot() {
    setSystemRoot(dir_.path());
    ::mkdir(dir_.file("var").c_str(), 0755);
    ::mkdir(dir_.file("var/log").c_str(), 0755);
    ::mkdir(dir_.file("var/lock").c_str(), 0755);
  }
  ~SimRoot() { setSystemRoot(testsupport::processTestRoot()); }
  std::string file(const std::string& relative) const { return dir_.file(relative); }

 private:
  testsupport::TempDir dir_;
};

class SimTest : public ::testing::Test {
 protected:
  explicit SimTest(const SimScenario& scenario = SimScenario::single()) : sim_(scenario) { sim_.install(); }

  // Opens the channel of controller 0 on ctx_ with the given FIB sizes.
  void openChannel(bool largeFibs = true, uint32_t accessMode = 0) {
    ctx_.accessMode = accessMode;
    ctx_.generalInfo.setFibSizes(largeFibs);
    ASSERT_EQ(1, faos_OpenChannelToAdapter(&ctx_, L"kes0"));
    sim_.clearFibLog();
  }
  void TearDown() override {
    if (ctx_.pCommContext != nullptr) faos_CloseChannelToAdapter(&ctx_);
    if (ctx_.hApiMutex != nullptr) {
      faos_DestroyMutex(ctx_.hApiMutex);
      ctx_.hApiMutex = nullptr;
    }
  }

  // The order of these members matters: root_ is built before sim_ and destroyed after it.
  SimRoot root_;
  ControllerSimulator sim_;
  REZAPI_CONTEXT ctx_;
};

inline std::vector<uint8_t> pattern(size_t size, uint8_t seed = 1) {
  std::vector<uint8_t> bytes(size);
  // The i >> 8 term shifts the sequence every 256 bytes: with seed 1, byte 0 is 1, while byte 256
  // is 1 + 1792 + 1 = 1794, stored as 2.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return bytes;
}

}  // namespace transporttest
