// The interface object: one instance, the routine table's lookup, the
// library object's life.
#include <thread>

#include "CIM_Providers/tvx/TvxTestSupport.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"

using namespace tvxtest;

namespace {

class TvxInterface : public TvxTest {
 protected:
  void SetUp() override {
    TvxTest::SetUp();
    seed(kSeededDriverWithInternalPool);
  }
  void TearDown() override {
    TVXInterface::getInstance()->terminate();
    TvxTest::TearDown();
  }
};

TEST_F(TvxInterface, FirstCallsFromTwoThreadsGetOneObject) {
  TVXInterface* seen[2] = {nullptr, nullptr};
  std::thread a([&] { seen[0] = TVXInterface::getInstance(); });
  std::thread b([&] { seen[1] = TVXInterface::getInstance(); });
  a.join();
  b.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(TvxInterface, RoutinesAreFoundByTheirExactName) {
  TVXInterface* tvx = TVXInterface::getInstance();
  CIMObjectPath path;
  CIMMethodParam in, out;
  EXPECT_EQ(tvx->execute(path, "GETROUTINELIST", in, out), 1u);
  EXPECT_EQ(out.getArgumentCount(), 0u);
  EXPECT_EQ(tvx->execute(path, "getRoutineList", in, out), 0u);
  CIMProperty* list = out.getArgumentByName("Routine_List");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getType(), PDT_STRING_ARRAY);
  std::vector<std::string> names;
  tvx->TVXGetSupportedRoutines(names);
  EXPECT_EQ(list->stringValue().m_data, names);
  EXPECT_EQ(names.back(), "getRoutineList");
}

TEST_F(TvxInterface, InitializeWithoutListenerFillsTheLibraryAndTerminateReleasesIt) {
  TVXInterface* tvx = TVXInterface::getInstance();
  EXPECT_EQ(tvx->initialize(false, false), 0u);
  {
    TvxLibraryLock lock;
    EXPECT_NE(tieringAdapter(), nullptr);
  }
  EXPECT_EQ(tvx->terminate(), 0u);
  // The library object is made afresh; its tree is read again.
  EXPECT_EQ(tvx->initialize(false, false), 0u);
  TvxLibraryLock lock;
  EXPECT_NE(tieringAdapter(), nullptr);
}

}  // namespace
