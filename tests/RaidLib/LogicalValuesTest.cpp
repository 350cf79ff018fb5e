// getLogicalValues through dlopen("libQELForZELT.so") over two simulated
// controllers that carry logical drives.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstring>
#include <string>
#include <vector>

#include "RaidLib/Util/StorLibGlobals.h"
#include "RaidLib/Util/TVXLogicalValues.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimDemoScenario.h"
#include "sim/scenarios/SimRichScenario.h"

namespace {

using STORLIB_NS::rezsim::ControllerSimulator;
using STORLIB_NS::rezsim::SimContainer;
using STORLIB_NS::rezsim::SimRichLayout;
using STORLIB_NS::rezsim::SimScenario;

constexpr uint32_t kSecondMirrorUid = 0xABCD0042u;
const char* const kLongName = "twenty-characters-ld";  // 20 characters

// Two rich controllers; the second one's mirror gets an identifier of its own
// (with hexadecimal letters) and a 20-character name.
SimScenario twoControllers() {
  SimScenario scenario = STORLIB_NS::rezsim::simTwoRichControllers();
  // at(1) is the second controller; it throws std::out_of_range if the scenario ever holds fewer
  // than two.
  for (SimContainer& c : scenario.controllers.at(1).containers.containers) {
    if (c.number == SimRichLayout::kRaid1) {
      c.uid = kSecondMirrorUid;
      c.name = kLongName;
    }
  }
  return scenario;
}

// Eight upper-case digits with leading zeros, so 0x100 becomes "00000100"; the buffer has room for
// these and the terminator.
std::string hex8(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Opens the library before each test and closes it afterwards, so call_ is usable only between
// SetUp and TearDown.
class LogicalValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen("libQELForZELT.so", RTLD_LAZY);
    ASSERT_NE(nullptr, handle_) << dlerror();
    call_ = reinterpret_cast<GetLogicalValuesFunction>(dlsym(handle_, "getLogicalValues"));
    ASSERT_NE(nullptr, call_) << dlerror();
    // The fill makes writes by the library visible: a record it must leave alone still holds 0xEE
    // in all its bytes.
    memset(records_, 0xEE, sizeof records_);
  }
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }
  // The simulator is installed only around the call, so each run sees its own scenario and leaves
  // nothing behind for the next.
  bool run(const SimScenario& scenario, std::vector<std::string> serials) {
    ControllerSimulator simulator(scenario);
    simulator.install();
    const bool ok = call_(static_cast<unsigned>(serials.size()), serials.data(), records_, &fetched_);
    simulator.uninstall();
    return ok;
  }
  static bool untouched(const TVX_LogicalValues& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
      if (bytes[i] != 0xEE) return false;
    }
    return true;
  }

  void* handle_ = nullptr;
  GetLogicalValuesFunction call_ = nullptr;
  TVX_LogicalValues records_[4];
  // Starts at a count no test expects, so a call that fails to write it is noticed.
  unsigned fetched_ = 99;
};

TEST_F(LogicalValuesTest, FillsOneRecordPerMatchedSerialInRequestOrder) {
  const std::string first = hex8(SimRichLayout::uidOf(SimRichLayout::kRaid5));
  // Four requests, two matches: "DEADBEEF" names no drive, and the first serial with an extra "0"
  // has nine characters. The matches must fill records 0 and 1 without a gap.
  ASSERT_TRUE(run(twoControllers(), {first, "DEADBEEF", "abcd0042", first + "0"}));
  ASSERT_EQ(2u, fetched_);

  const TVX_LogicalValues& a = records_[0];
  EXPECT_STREQ(first.c_str(), a.serialNumber);
  EXPECT_EQ(5u, a.raidLevel);
  EXPECT_STREQ("data", a.ldName);
  // Starts at index 4, the terminator: the rest of the field must be zeroed, not left with its
  // 0xEE fill.
  for (size_t i = strlen("data"); i < sizeof a.ldName; ++i) EXPECT_EQ('\0', a.ldName[i]) << i;
  EXPECT_GT(strlen(a.controllerVendor), 0u);
  EXPECT_GT(strlen(a.controllerName), 0u);
  EXPECT_EQ(1u, a.controllerID);

  // Lower-case digits match; the record keeps the caller's text. The name is
  // cut to 16 characters.
  const TVX_LogicalValues& b = records_[1];
  EXPECT_STREQ("abcd0042", b.serialNumber);
  EXPECT_EQ(1u, b.raidLevel);
  // The last four characters are lost, which leaves "twenty-character".
  EXPECT_EQ(std::string(kLongName).substr(0, 16), b.ldName);
  EXPECT_STREQ(a.controllerVendor, b.controllerVendor);
  EXPECT_STREQ(a.controllerName, b.controllerName);
  EXPECT_EQ(2u, b.controllerID);

  EXPECT_TRUE(untouched(records_[2]));
  EXPECT_TRUE(untouched(records_[3]));
}

TEST_F(LogicalValuesTest, NoControllerAnswersFalseAndAnEmptyRequestTrue) {
  SimScenario none;
  EXPECT_FALSE(run(none, {"00000100"}));
  EXPECT_EQ(0u, fetched_);
  EXPECT_TRUE(untouched(records_[0]));

  // Any value but 0 will do: the check after the call then proves that an empty request writes the
  // count too.
  fetched_ = 7;
  EXPECT_TRUE(run(twoControllers(), {}));
  EXPECT_EQ(0u, fetched_);
  EXPECT_TRUE(untouched(records_[0]));
}

// The module's debug-log globals are the loaded library's initialised data.
TEST_F(LogicalValuesTest, LibraryNamesItsLogLinesAndDefaultType) {
  // dlsym gives the address of the pointer variable, not of the text, hence the second level of
  // indirection.
  auto* name = static_cast<const char**>(dlsym(handle_, "_ZN3qel15pStorLibAppNameE"));
  ASSERT_NE(nullptr, name);
  EXPECT_STREQ("zelt_ld", *name);
  EXPECT_EQ(9, static_cast<int>(STORLIB_NS::gStorDebugDefaultStorLibType));
}

}  // namespace
