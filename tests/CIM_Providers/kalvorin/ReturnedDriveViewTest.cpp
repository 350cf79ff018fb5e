// A drive pushed back into its bay and pulled again while the monitor
// sleeps, with a client's Rescan in between: the Rescan reads the
// controller with the drive back and rebuilds the cache from that read, so
// the views show the drive. The monitor's next read lacks the drive, as its
// last one did, and raises nothing; the views must still come to show the
// drive gone.
#include <string>

#include "tests/CIM_Providers/kalvorin/DriveRoleFixture.h"

namespace kalvorintest {
namespace {

constexpr uint32_t kReturned = 1;

TEST_F(DriveRoles, ADriveBackAndGoneAgainAroundARescanIsShownGone) {
  // The drives of the first controller the drive views show.
  const auto shownDrives = [] {
    std::string shown;
    for (const std::string& view : instances("QEL_DiskDriveView")) {
      const std::string id = field(view, "DDDeviceID");
      if (id.rfind("0_0_", 0) == 0) shown += id + " ";
    }
    return shown;
  };
  const auto showsReturned = [](const std::string& shown) { return shown.find(driveId(kReturned)) != std::string::npos; };
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_TRUE(cleanController());
  ASSERT_TRUE(simulator->removeDrive(0, 0, kReturned));
  ASSERT_TRUE(eventually("the views to show the drive pulled", shownDrives,
                         [&](const std::string& shown) { return !showsReturned(shown); }));

  // From here the monitor reads the controller only when the test runs the
  // clock.
  holdClock();
  ASSERT_TRUE(simulator->returnDrive(0, 0, kReturned));
  ASSERT_TRUE(rescanned());
  ASSERT_TRUE(eventually("the views to show the drive the Rescan read", shownDrives, showsReturned));
  ASSERT_TRUE(simulator->removeDrive(0, 0, kReturned));
  runSeconds(12);
  EXPECT_TRUE(eventually("the views to show the drive pulled again", shownDrives,
                         [&](const std::string& shown) { return !showsReturned(shown); }));

  providerCall<void (*)()>("kalvorinTestReleaseClock")();
  ASSERT_TRUE(simulator->returnDrive(0, 0, kReturned));
  EXPECT_TRUE(eventually("the views to show the drive back", shownDrives, showsReturned));
}

}  // namespace
}  // namespace kalvorintest
