#include "RaidLib/Util/StorLib.h"

#include <gtest/gtest.h>

#include "RaidLib/Util/StorDebug.h"
#include "RaidLib/Util/StorDebugInfo.h"
#include "RaidLib/Util/StorLibInit.h"
#include "RaidLib/Util/SystemPaths.h"
#include "support/TempDir.h"

using namespace STORLIB_NS;

namespace {

class PlainLib : public StorLib {
 public:
  explicit PlainLib(EnumStorLibType type) : StorLib(type) {}
  System* newSystem() override { return nullptr; }
};

class StorLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setSystemRoot(root.path());
    StorDebugResetRegistry();
  }
  void TearDown() override {
    StorDebugResetRegistry();
    setSystemRoot("");
  }
  testsupport::TempDir root;
};

}  // namespace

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
    EXPECT_EQ(storDebugInstanceCounter[STORLIB_QEL], 2u);
  }
  // The controller family's set outlives its library objects.
  EXPECT_NE(storDebugInfo[STORLIB_QEL], nullptr);
}

// The once-per-process flag is never cleared, so this is the one test that
// makes StorLibInit objects in this program.
TEST_F(StorLibTest, StartUpRunsOnceAndItsOwnerFinishes) {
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
    PlainLib lib(STORLIB_ZELT);
    EXPECT_NE(storDebugInfo[STORLIB_ZELT], nullptr);
  }
  EXPECT_EQ(pStorLibGlobalThreadLocker, nullptr);
  for (StorDebugInfo* info : storDebugInfo) EXPECT_EQ(info, nullptr);
  EXPECT_EQ(storDebugInstanceCounter[STORLIB_QEL], 1u);
  StorLibInit late;
  EXPECT_FALSE(late.owner);
  EXPECT_EQ(pStorLibGlobalThreadLocker, nullptr);
}
