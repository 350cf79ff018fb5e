// A start whose first cache fill found no controller registers the reduced
// rows only: the profiles and the host answer, the controller classes and
// their associations have no provider.
#include "tests/CIM_Providers/hhr/HhrProviderTestSupport.h"

namespace hhrtest {
namespace {

constexpr uint32_t kNoControllers = 9;

TEST(ReducedStart, OnlyTheReducedRowsAnswer) {
  if (providerStarted()) GTEST_SKIP() << "a start of its own needs a process of its own (ctest runs it so)";
  HhrProvider& p = startedProvider(kNoControllers);
  ASSERT_NE(providerStartLog().find("SELECTIVE INITIALIZATION ? 1."), std::string::npos);
  std::string paths;
  p.profilePaths(&paths);
  EXPECT_NE(paths.find("SNIA+Server+1.5.0"), std::string::npos);

  const std::pair<const char*, size_t> classes[] = {
      {"QEL_RegisteredProfile", 4},
      {"QEL_SubProfileRequiresProfile", 17},
      {"QEL_HostComputerSystem", 1},
      {"QEL_HostComputerSystemPackage", 1},
      {"QEL_HostComputerSystemConformsToProfile", 1},
      {"QEL_ControllerView", 0},
      {"QEL_ControllerComputerSystem", 0},
      {"QEL_ControllerComputerSystemConformsToProfile", 0},
      {"QEL_ViewCapabilities", 0},
      {"QEL_EventIndication", 0},
      {"QEL_ApplicationSoftwareIdentity", 1},
      // The application identity is the one identity left to conform.
      {"QEL_SoftwareIdentityConformsToProfile", 1},
      {"QEL_DriverSoftwareIdentity", 0},
      {"QEL_DiskDrive", 0},
      {"QEL_DiskDriveSystemDevice", 0},
  };
  for (const auto& c : classes) {
    EXPECT_EQ(p.enumerate(p.path(kNs, c.first)).instances.size(), c.second) << c.first;
  }
  // A References request without an association class finds no association
  // (the list of association classes stays empty); one naming the class
  // reaches it.
  CMPIObjectPath* host =
      p.path(kNs, "QEL_HostComputerSystem", {{"CreationClassName", "QEL_HostComputerSystem"}, {"Name", "hostA"}});
  EXPECT_TRUE(p.references(host, nullptr).instances.empty());
  EXPECT_EQ(p.references(host, "QEL_HostComputerSystemConformsToProfile").instances.size(), 1u);
  EXPECT_NE(readFile(providerRoot().file("var/log/SMIS.txt")).find("Plugin not initialized for QEL_DiskDrive."),
            std::string::npos);
  EXPECT_EQ(p.broker.faults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace hhrtest
