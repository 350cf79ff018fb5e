// Clearing a controller as a CIM client asks for it, through the strict test
// object manager, over a controller whose spares can all be released: a
// logical drive already gone does not stop the clearing, one the controller
// refuses to delete does, and the clearing ends with every logical drive
// deleted and the spares released.
#include "sim/containers/SimContainerBuilds.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"

namespace kalvorintest {
namespace {

// The rich pair, its first controller without the migration under way and
// with the sleeping drive as its one spare, a global one, in place of the
// global spare whose drive has gone: every logical drive is one the
// controller can delete, and the spare one it can hand back.
SimScenario releasableSpares() {
  SimScenario scenario = simTwoRichControllers();
  SimControllerSpec& first = scenario.controllers.front();
  first.failover.dedicated.clear();
  first.failover.global = {SimRichLayout::kSleepingDrive};
  first.containers.slices.pop_back();
  for (SimContainer& c : first.containers.containers) {
    if (c.number == SimRichLayout::kMigration || c.number == SimRichLayout::kMigrationSource ||
        c.number == SimRichLayout::kMigrationDestination) {
      simDestroyContainer(first.containers, c);
    }
  }
  return scenario;
}

struct ReleasableSpares : RichControllers {
  static SimScenario scenario() { return releasableSpares(); }
};

class KalvorinClear : public KalvorinHost<ReleasableSpares> {
 protected:

  static SimContainer* containerNamed(const std::string& name) {
    for (SimContainer& c : simulator->controller(0).containers().setup().containers) {
      if (c.present && c.name == name) return &c;
    }
    return nullptr;
  }
  // The containers and spares controller 0 still holds, one line each.
  static std::string leftOnTheController() {
    std::string left;
    simulator->locked([&] {
      SimController& controller = simulator->controller(0);
      for (const SimContainer& c : controller.containers().setup().containers) {
        if (c.present) left += "container " + c.name + "\n";
      }
      for (const auto& set : controller.spec().failover.dedicated) {
        for (uint32_t slice : set.second) left += "dedicated spare on slice " + std::to_string(slice) + "\n";
      }
      for (uint32_t slice : controller.spec().failover.global) {
        left += "global spare on slice " + std::to_string(slice) + "\n";
      }
    });
    return left;
  }
  static Answer clear() { return invoke(controllerPath(), "ClearConfig", broker->newArgs()); }
};

TEST_F(KalvorinClear, AGoneLogicalDriveIsPassedOverARefusedOneStopsTheClearingAndASecondClearingEndsIt) {
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_TRUE(cacheShows(poolPath("0_0"), "SPInstanceID"));
  ASSERT_EQ(leftOnTheController(), "container data\ncontainer mirror\ncontainer ssdcache\nglobal spare on slice 5\n");
  // Another host deletes the SSD-cache volume behind this one's back, and
  // the mirror is locked: the controller refuses to delete it.
  simulator->locked([] {
    SimContainer* cache = containerNamed("ssdcache");
    ASSERT_NE(cache, nullptr);
    simDeleteContainer(simulator->controller(0), *cache);
    containerNamed("mirror")->locked = true;
  });
  const Answer refused = clear();
  EXPECT_EQ(refused.events, (std::vector<std::string>{"data uint32=1", "done"}));
  bool mirrorKept = false;
  simulator->locked([&] { mirrorKept = containerNamed("mirror") != nullptr; });
  EXPECT_TRUE(mirrorKept);

  simulator->locked([] { containerNamed("mirror")->locked = false; });
  const Answer cleared = clear();
  EXPECT_EQ(cleared.events, (std::vector<std::string>{"data uint32=0", "done"}));
  EXPECT_EQ(leftOnTheController(), "");
}

}  // namespace
}  // namespace kalvorintest
