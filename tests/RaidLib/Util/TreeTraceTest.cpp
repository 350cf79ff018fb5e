/*
 * Builds a small tree under a RefSystem handle, lets the handle go and looks for the resulting
 * lines in the trace file. The registry is set up under a temporary root first, so the trace lands
 * in a file the test owns. The lines are searched for one by one, so their presence is checked but
 * not their order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RaidLib/Util/RefSystem.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugInfo.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Interface/Tree/System.h"
#include "tests/support/TestNode.h"
#include "tests/support/TempDir.h"
#include "tests/support/StorTestRoot.h"

using namespace STORLIB_NS;

namespace {

class TracedSystem : public System {
 public:
  TracedSystem() : System(STORLIB_QEL) {}
  void buildChildren(StorLib*, Ret&) override {}
  unsigned long getControllerCount(StorLib*, Ret&) override { return 0; }
};

}  // namespace

TEST(TreeTrace, ReleasingTheLastHandleTracesTheTreeAndTheNodeCount) {
  testsupport::TempDir root;
  ASSERT_EQ(mkdir(root.file("var").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(root.file("var/log").c_str(), 0700), 0);
  setSystemRoot(root.path());
  StorDebugResetRegistry();
  doStorDebugInitialization(STORLIB_QEL);
  // Leaves an empty trace file before the tree is made.
  std::ofstream(root.file("var/log/qeltrace.txt")).flush();
  // Construction and destruction lines are written when their flag is on.
  StorDebugFindInfo(STORLIB_QEL)->defaultFlags |= STOR_DEBUG_TRACE_CORE_CONSTRUCT;

  // Counted before the tree exists: once the system and its child are destroyed, the traced count
  // must be back at this number.
  const uint64_t live = globalRaidObjectCounter;
  {
    RefSystem handle(new TracedSystem);
    // The child gives deleteAllChildren() something to delete when the last handle goes.
    handle->addChild(new testsupport::TestNode);
  }
  std::ifstream in(root.file("var/log/qeltrace.txt"));
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The trace is already in memory, so the log state and the root can be put back before the
  // checks.
  StorDebugResetRegistry();
  setSystemRoot(testsupport::processTestRoot());

  for (const std::string& line : std::vector<std::string>{"System::System() IN", "RaidObject::RaidObject() IN", "RefSystem::~RefSystem() IN",
                                 "RefSystem::DecrementRefCount() IN", "RaidObject::deleteAllChildren() IN",
                                 "System::~System() IN", "RaidObject::~RaidObject() OUT",
                                 "# RaidObjects = " + std::to_string(live)}) {
    EXPECT_NE(trace.find(line), std::string::npos) << line;
  }
}
