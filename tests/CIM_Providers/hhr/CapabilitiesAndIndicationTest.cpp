// The view capabilities with their association to every controller, and
// the event-indication class, which answers nothing and whose observer
// registration is refused.
#include "tests/CIM_Providers/hhr/HhrProviderTestSupport.h"

namespace hhrtest {
namespace {

using Capabilities = HhrTest;

TEST_F(Capabilities, OneFixedInstanceInTheRequestsClassAndNamespace) {
  for (int round = 0; round < 2; ++round) {
    const Answer all = p->enumerate(p->path(kNs, "QEL_ViewCapabilities"));
    EXPECT_EQ(normalised(all.instances),
              "//HOST/root/kyv/qel/smi_15:QEL_ViewCapabilities.InstanceID:string=\"QELViewCapability\"{InstanceID:string="
              "\"QELViewCapability\"}\n");
  }
  EXPECT_EQ(p->get(p->path(kNs, "QEL_ViewCapabilities", {{"InstanceID", "QELViewCapability"}})).instances.size(), 1u);
  for (const char* other : {"qelviewcapability", "Other", ""}) {
    EXPECT_TRUE(p->get(p->path(kNs, "QEL_ViewCapabilities", {{"InstanceID", other}})).instances.empty()) << other;
  }
  EXPECT_TRUE(p->get(p->path(kNs, "QEL_ViewCapabilities")).instances.empty());
}

TEST_F(Capabilities, EveryControllerHasTheCapabilities) {
  const Answer pairs = p->enumerate(p->path(kNs, "QEL_ViewElementCapabilities"));
  ASSERT_EQ(pairs.instances.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(pairs.instances[i].find("{Capabilities:ref=//" + localHost() +
                                      "/root/kyv/qel/smi_15:QEL_ViewCapabilities.InstanceID:string=\"QELViewCapability\","
                                      "ManagedElement:ref="),
              std::string::npos);
    EXPECT_NE(pairs.instances[i].find("Name:string=\"qelController_" + std::to_string(i) + "\"}"), std::string::npos);
  }
}

TEST_F(Capabilities, TheEventIndicationClassAnswersNothing) {
  const Answer all = p->enumerate(p->path(kNs, "QEL_EventIndication"));
  EXPECT_EQ(all.rc, CMPI_RC_OK);
  EXPECT_EQ(all.events, std::vector<std::string>{"done"});
  EXPECT_EQ(p->names(p->path(kNs, "QEL_EventIndication")).events, std::vector<std::string>{"done"});
  EXPECT_TRUE(p->get(p->path(kNs, "QEL_EventIndication", {{"eventTime", "x"}})).instances.empty());
  EXPECT_NE(log().find("QEL_CM_DEVTYPE_NOT_EXIST--Device Type:: 14"), std::string::npos);
}

// Both controller classes and the five controller parts (not the battery)
// registered for controller changes at the start, the chassis and the SES
// element for theirs; the event-indication class's registration was
// refused once, and logged.
TEST_F(Capabilities, ObserverRegistrationsOfTheStart) {
  // The controller view and computer system, the five controller parts and
  // the volume view (which watches the controllers); the drive view beside
  // the disk drive, and the pool view beside the concrete pool, watch their
  // own types; the source-pool view watches nothing.
  EXPECT_EQ(p->observers(1), 8);
  EXPECT_EQ(p->observers(7), 1);
  EXPECT_EQ(p->observers(8), 1);
  EXPECT_EQ(p->observers(0), 2);
  EXPECT_EQ(p->observers(4), 2);
  EXPECT_EQ(p->observers(5), 0);
  EXPECT_EQ(occurrences(providerStartLog(), "Non Supported type of plugin reg received:14"), 1u);
  EXPECT_EQ(occurrences(providerStartLog(), "::Plugin registration of type:14"), 1u);
}

}  // namespace
}  // namespace hhrtest
