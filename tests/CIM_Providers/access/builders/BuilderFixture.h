#pragma once
// The controller builders over the simulated controllers through the real
// library: the gateway holds the library (its first fill ran). A controller
// reports its values through its simulator profile; a test that needs a
// value no controller reply gives changes the live tree's controller before
// it builds that controller's instance again.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/InstanceDump.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"

namespace accesstest {

class BuilderTest : public GatewayTest {
 protected:
  explicit BuilderTest(
      const STORLIB_NS::rezsim::SimScenario& scenario = STORLIB_NS::rezsim::SimScenario::bothProfiles())
      : GatewayTest(scenario) {
    EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog();
  }

  static rezCIMInstanceWrapper build(unsigned long index) {
    rezCIMInstanceWrapper instance;
    updateAdapterinfo(index, instance, false, false, false);
    return instance;
  }
  // The dump line of the first property of that name, or "" when absent.
  static std::string row(const CIMInstance& instance, const std::string& name) {
    for (const CIMProperty& property : instance.getPropertyList()) {
      if (property.getName() == name) return dumpProperty(property);
    }
    return "";
  }
  // The object of the live tree at channel and device of controller 0.
  template <typename T>
  T* deviceAt(unsigned long channel, unsigned long device) {
    STORLIB_NS::RaidObject* object = controller(0)->getObject(
        STORLIB_NS::Addr(0, kUnsetId, kUnsetId, channel, device, kUnsetChunkId, kUnsetId, kUnsetId));
    return dynamic_cast<T*>(object);
  }
  static size_t countNamed(const CIMInstance& instance, const std::string& name) {
    size_t n = 0;
    for (const CIMProperty& property : instance.getPropertyList()) n += property.getName() == name ? 1 : 0;
    return n;
  }
  // The reviewed golden text; STOR_GOLDEN_OUT names a directory that gets
  // the new text under the same name, for review after an intended change.
  static std::string golden(const std::string& name, const std::string& text) {
    if (const char* out = std::getenv("STOR_GOLDEN_OUT")) std::ofstream(std::string(out) + "/" + name) << text;
    return reviewed(name);
  }
  static std::string reviewed(const std::string& name) {
    std::ifstream in(std::string(BUILDER_GOLDEN_DIR) + "/" + name);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
};

// The rich controller (kes0): hard drives in an SES-2 slot and behind a
// SAF-TE enclosure, a dedicated spare, a drive that has gone, logical drives
// of several kinds.
class RichControllerTest : public BuilderTest {
 protected:
  RichControllerTest()
      : BuilderTest(STORLIB_NS::rezsim::simRichScenario(STORLIB_NS::rezsim::SimRichProfile::Classic)) {}
};

}  // namespace accesstest
