// The machine the configuration benchmark reads: every logical drive it lays
// out reaches the tree, and the simulator's FIB count (which the benchmark
// reports per build) agrees with its FIB log.
#include "tests/RaidModel/Implementation/Qel/System/LibraryFixture.h"

#include <string>

#include "sim/scenarios/SimBenchScenario.h"

namespace qeltest {
namespace {

rezsim::SimBenchShape smallBenchShape() {
  rezsim::SimBenchShape shape;
  shape.controllers = 2;
  shape.drives = 20;
  shape.logicalDrives = 6;
  return shape;
}

class BenchMachineTest : public LibraryTest {
 protected:
  BenchMachineTest() : LibraryTest(rezsim::simBenchMachine(smallBenchShape())) {}
};

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(BenchMachineTest, EveryLogicalDriveOfEachControllerIsReadAndEveryFibCounted) {
  sim_.setFibLogging(true);
  sim_.clearFibLog();
  const uint64_t before = sim_.fibCount();
  QelLib lib;
  char* text = nullptr;
  ASSERT_EQ(lib.getSystemConfig(&text).getReturn(), 0) << errorLog();
  EXPECT_EQ(lib.getNumAdapters(), 2u);
  const std::string xml = stringOf(text);
  for (int n = 0; n < 6; ++n) EXPECT_GE(occurrences(xml, "\"ld" + std::to_string(n) + "\""), 2u) << n;
  EXPECT_EQ(sim_.fibCount() - before, sim_.fibLog().size());
  EXPECT_GT(sim_.fibLog().size(), 0u);
  lib.freeBuffer(text);
}

}  // namespace
}  // namespace qeltest
