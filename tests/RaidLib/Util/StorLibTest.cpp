/*
 * Checks how library objects join and leave the debug-log set of their type, how switching debug
 * logs off reaches a system made on demand, and how start-up and its end build and free the shared
 * state. The counters, the log sets, the disableDebugLog flag and the global lock are
 * process-wide, so the fixture gives a test its own root and resets the registry before and after
 * it. SwitchLib picks what newSystem() yields, and WatchedSystem writes its destruction into a
 * bool owned by the test. StorLibInit::isInstance is not reset here, so tests that need a first
 * start-up cannot be added freely.
 */
#include "RaidLib/Util/StorLib.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugInfo.h"
#include "RaidLib/Util/StorLibInit.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Interface/Tree/System.h"
#include "support/TempDir.h"
#include "support/StorTestRoot.h"
#include "support/FileText.h"

using namespace STORLIB_NS;

namespace {

class PlainLib : public StorLib {
 public:
  explicit PlainLib(EnumStorLibType type) : StorLib(type) {}
  System* newSystem() override { return nullptr; }
};

// A system that reports its destruction and may throw when asked to switch
// the controller API's logs off.
class WatchedSystem : public System {
 public:
  WatchedSystem(bool* destroyed, bool throwOnSwitch)
      : System(STORLIB_QEL), destroyed_(destroyed), throwOnSwitch_(throwOnSwitch) {}
  // The pointed-to bool must outlive the library object that holds this system.
  ~WatchedSystem() override { *destroyed_ = true; }
  void buildChildren(StorLib*, Ret&) override {}
  unsigned long getControllerCount(StorLib* lib, Ret& ret) override { return System::getControllerCount(lib, ret); }
  void disableDebugLogging(Ret& ret) override {
    if (throwOnSwitch_) throw std::runtime_error("switch");
    System::disableDebugLogging(ret);
  }

 private:
  bool* destroyed_;
  bool throwOnSwitch_;
};

enum class Make { Nothing, Throw, Watched, WatchedThrowing };

// Drives disableDebugLogs() through the outcomes of newSystem(): no system, a failed allocation, a
// system that answers, and one that throws.
class SwitchLib : public StorLib {
 public:
  SwitchLib(Make make, bool* destroyed) : StorLib(STORLIB_QEL), make_(make), destroyed_(destroyed) {}
  System* newSystem() override {
    switch (make_) {
      case Make::Nothing:
        return nullptr;
      case Make::Throw:
        throw std::bad_alloc();
      case Make::Watched:
        return new WatchedSystem(destroyed_, false);
      case Make::WatchedThrowing:
        return new WatchedSystem(destroyed_, true);
    }
    return nullptr;
  }

 private:
  Make make_;
  bool* destroyed_;
};

class StorLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root comes before the reset, because the log sets made afterwards take their file names
    // from it.
    setSystemRoot(root.path());
    StorDebugResetRegistry();
  }
  void TearDown() override {
    // The switch-off test leaves this global true; clearing it keeps later tests from starting
    // with logs off.
    disableDebugLog = false;
    StorDebugResetRegistry();
    setSystemRoot(testsupport::processTestRoot());
  }
  testsupport::TempDir root;
};


TEST_F(StorLibTest, EachLibraryObjectHoldsOneUserOfItsTypesLogSet) {
  {
    PlainLib first(STORLIB_ZELT);
    PlainLib second(STORLIB_ZELT);
    EXPECT_EQ(first.getStorLibType(), STORLIB_ZELT);
    EXPECT_EQ(storDebugInstanceCounter[STORLIB_ZELT], 2u);
    ASSERT_NE(storDebugInfo[STORLIB_ZELT], nullptr);
    EXPECT_EQ(storDebugInfo[STORLIB_ZELT]->errorFileName, root.path() + "/var/log/zelterror.txt");
  }
  EXPECT_EQ(storDebugInstanceCounter[STORLIB_ZELT], 0u);
  EXPECT_EQ(storDebugInfo[STORLIB_ZELT], nullptr);
  {
    PlainLib qel(STORLIB_QEL);
    // One object gives 2, not 1: this type's counter already stands at one user before the object
    // is made, which is why its set is still there afterwards.
    EXPECT_EQ(storDebugInstanceCounter[STORLIB_QEL], 2u);
  }
  // The controller family's set outlives its library objects.
  EXPECT_NE(storDebugInfo[STORLIB_QEL], nullptr);
}

TEST_F(StorLibTest, DisablingDebugLogsSetsTheFlagAndAsksANewSystem) {
  // The error log can only be written when its folder exists, and the text is read back at the end
  // of the test.
  ASSERT_EQ(mkdir(root.file("var").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(root.file("var/log").c_str(), 0700), 0);
  struct Case {
    Make make;
    int code;
    bool systemMade;
  } cases[] = {
      {Make::Nothing, 0, false},
      {Make::Throw, 0, false},
      {Make::Watched, -1, true},  // the base system cannot switch the API's logs
      {Make::WatchedThrowing, -13, true},
  };
  for (const Case& c : cases) {
    disableDebugLog = false;
    // A fresh flag for the case; the inner block ends the library object before the flag is read
    // again.
    bool destroyed = false;
    {
      SwitchLib lib(c.make, &destroyed);
      EXPECT_EQ(lib.disableDebugLogs().getReturn(), c.code) << static_cast<int>(c.make);
      EXPECT_TRUE(disableDebugLog);
      EXPECT_FALSE(destroyed);  // kept while the library object lives
    }
    EXPECT_EQ(destroyed, c.systemMade);
  }
  const std::string text = testsupport::fileText(root.file("var/log/qelerror.txt"));
  EXPECT_NE(text.find("*** Exception Caught ***\n"), std::string::npos) << text;
}

// The once-per-process flag is never cleared, so this is the one test that
// makes StorLibInit objects in this program.
TEST_F(StorLibTest, StartUpRunsOnceAndItsOwnerFinishes) {
  // Both must hold on entry: an earlier StorLibInit in this process would leave the first object
  // here without ownership.
  ASSERT_FALSE(StorLibInit::isInstance);
  ASSERT_EQ(pStorLibGlobalThreadLocker, nullptr);
  {
    StorLibInit first;
    EXPECT_TRUE(first.owner);
    EXPECT_NE(pStorLibGlobalThreadLocker, nullptr);
    ASSERT_NE(storDebugInfo[STORLIB_QEL], nullptr);
    EXPECT_EQ(storDebugInstanceCounter[STORLIB_QEL], 2u);
    // A set made under the global lock still has its own.
    EXPECT_NE(storDebugInfo[STORLIB_QEL]->pThreadLocker, pStorLibGlobalThreadLocker);
    {
      StorLibInit second;
      EXPECT_FALSE(second.owner);
    }
    EXPECT_NE(pStorLibGlobalThreadLocker, nullptr);
    // Declared after the owner, so it is destroyed before it: the end of start-up then meets no
    // live library object.
    PlainLib lib(STORLIB_ZELT);
    EXPECT_NE(storDebugInfo[STORLIB_ZELT], nullptr);
  }
  EXPECT_EQ(pStorLibGlobalThreadLocker, nullptr);
  for (StorDebugInfo* info : storDebugInfo) EXPECT_EQ(info, nullptr);
  EXPECT_EQ(storDebugInstanceCounter[STORLIB_QEL], 1u);
  // The owner is gone but the once-only flag is still set, so a late object neither becomes owner
  // nor makes the lock again.
  StorLibInit late;
  EXPECT_FALSE(late.owner);
  EXPECT_EQ(pStorLibGlobalThreadLocker, nullptr);
}

}  // namespace
